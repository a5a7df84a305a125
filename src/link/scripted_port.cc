/*
 * Simulates a serial line on a virtual clock that moves only when a byte is written or a pause is
 * made. Deliveries queue up in order of time, and taking input hands out what the clock has
 * reached without moving it. A write advances the clock before it calls on_byte, so a device model
 * can schedule its answer from the moment the byte left.
 */
#include "link/scripted_port.h"

#include <algorithm>

namespace korvan {

// Holds only a reference, so the ScriptedPort must outlive it; a test can still inspect that port
// after the code under test has destroyed this one.
class LentPort final : public SerialPort {
 public:
  explicit LentPort(ScriptedPort& port) : port_(port) {}
  ~LentPort() override { port_.closed_ = true; }
  void write_byte(std::uint8_t byte) override { port_.write_byte(byte); }
  std::size_t take_arrived(std::span<std::uint8_t> buffer) override { return port_.take_arrived(buffer); }
  void pause_ms(int milliseconds) override { port_.pause_ms(milliseconds); }

 private:
  ScriptedPort& port_;
};

void ScriptedPort::write_byte(std::uint8_t byte) {
  now_ += kByteTimeUs;
  if (keeps_line) {
    line_.push_back(static_cast<char>(byte));
    sent_at_.push_back(now_);
  }
  // Runs last, so the callback finds the byte already recorded and may call deliver() itself.
  if (on_byte) on_byte(byte);
}

std::size_t ScriptedPort::Arrival::arrived_by(Micros time) const {
  if (time < first) return 0;
  // A burst is handled apart because the division below needs a spacing other than zero.
  if (spacing == 0) return bytes.size();
  // The first byte is there at `first` itself, hence the + 1: with `first` and `spacing` both
  // 1000, time 2000 gives two bytes.
  const Micros arrived = (time - first) / spacing + 1;
  return static_cast<std::size_t>(std::min<Micros>(static_cast<Micros>(bytes.size()), arrived));
}

std::size_t ScriptedPort::take_arrived(std::span<std::uint8_t> buffer) {
  ++take_count_;
  std::size_t taken = 0;
  while (taken < buffer.size() && !input_.empty()) {
    Arrival& arrival = input_.front();
    // arrived_by() counts from the start of the delivery, so bytes handed out by earlier calls are
    // subtracted.
    const std::size_t ready = arrival.arrived_by(now_) - arrival.taken;
    const std::size_t n = std::min(ready, buffer.size() - taken);
    std::copy_n(arrival.bytes.data() + arrival.taken, n, buffer.data() + taken);
    arrival.taken += n;
    taken += n;
    if (arrival.taken < arrival.bytes.size()) break;  // the rest, and all behind it, is still to come
    input_.pop_front();
  }
  return taken;
}

void ScriptedPort::lose_input_to_come() {
  for (auto arrival = input_.begin(); arrival != input_.end();) {
    arrival->bytes.resize(arrival->arrived_by(now_));
    // Entries with nothing left to take must go: last() relies on at least one byte, and deliver()
    // calls it on the entry at the back.
    if (arrival->taken >= arrival->bytes.size()) {
      arrival = input_.erase(arrival);
    } else {
      ++arrival;
    }
  }
}

std::size_t ScriptedPort::pending_input() const {
  std::size_t pending = 0;
  for (const Arrival& arrival : input_) pending += arrival.bytes.size() - arrival.taken;
  return pending;
}

void ScriptedPort::pause_ms(int milliseconds) {
  ++pause_count_;
  now_ += Micros{milliseconds} * 1000;
}

void ScriptedPort::deliver(std::string_view bytes, Micros at, Micros spacing) {
  if (bytes.empty()) return;
  // Keeps the queue in order of time: behind a byte due at 4000, a delivery asked for at 0 with
  // spacing 100 starts at 4100.
  if (!input_.empty()) at = std::max(at, input_.back().last() + spacing);
  input_.push_back(Arrival{std::string(bytes), at, spacing});
}

void ScriptedPort::deliver(const std::vector<std::uint8_t>& bytes, Micros at, Micros spacing) {
  deliver(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), at, spacing);
}

std::unique_ptr<SerialPort> ScriptedPort::lend() { return std::make_unique<LentPort>(*this); }

}  // namespace korvan
