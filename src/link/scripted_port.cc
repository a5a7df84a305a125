#include "link/scripted_port.h"

#include <algorithm>

namespace korvan {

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
  line_.push_back(static_cast<char>(byte));
  sent_at_.push_back(now_);
  if (on_byte) on_byte(byte);
}

std::size_t ScriptedPort::take_arrived(std::span<std::uint8_t> buffer) {
  ++take_count_;
  std::size_t taken = 0;
  while (taken < buffer.size() && !input_.empty() && input_.begin()->first <= now_) {
    buffer[taken++] = input_.begin()->second;
    input_.erase(input_.begin());
  }
  return taken;
}

void ScriptedPort::pause_ms(int milliseconds) {
  ++pause_count_;
  now_ += Micros{milliseconds} * 1000;
}

void ScriptedPort::deliver(std::string_view bytes, Micros at, Micros spacing) {
  if (!input_.empty()) at = std::max(at, input_.rbegin()->first + spacing);
  for (char c : bytes) {
    input_.emplace(at, static_cast<std::uint8_t>(c));
    at += spacing;
  }
}

void ScriptedPort::deliver(const std::vector<std::uint8_t>& bytes, Micros at, Micros spacing) {
  deliver(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), at, spacing);
}

std::unique_ptr<SerialPort> ScriptedPort::lend() { return std::make_unique<LentPort>(*this); }

}  // namespace korvan
