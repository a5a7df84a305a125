#pragma once
// A serial port on a virtual clock, for tests: it records every byte put on
// the line and every pause, and delivers scripted input bytes at given
// virtual times. A device model can watch the line through on_byte and
// answer by scheduling input. Nothing here waits for real time.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/serial_port.h"

namespace korvan {

class ScriptedPort final : public SerialPort {
 public:
  using Micros = std::int64_t;
  // 10 bit times at BAUD_RATE, rounded up.
  static constexpr Micros kByteTimeUs = 87;

  void write_byte(std::uint8_t byte) override;
  std::size_t take_arrived(std::span<std::uint8_t> buffer) override;
  void pause_ms(int milliseconds) override;

  // Makes `bytes` arrive from virtual time `at` on, `spacing` apart (one
  // byte time by default, 0 for a burst), after everything scheduled before.
  void deliver(std::string_view bytes, Micros at, Micros spacing = kByteTimeUs);
  void deliver(const std::vector<std::uint8_t>& bytes, Micros at, Micros spacing = kByteTimeUs);

  // Input that has not arrived by now never arrives: the device sending
  // it went away. What has arrived can still be taken.
  void lose_input_to_come();

  Micros now() const { return now_; }
  // Every byte written so far, in order.
  const std::string& line() const { return line_; }
  // The virtual time at which each byte of line() had left.
  const std::vector<Micros>& sent_at() const { return sent_at_; }
  std::size_t pending_input() const;
  int pause_count() const { return pause_count_; }
  int take_count() const { return take_count_; }

  // Off: line() and sent_at() stay empty, for long runs that never look at
  // them.
  bool keeps_line = true;

  // Called with every byte once it has left, at the virtual time it left.
  std::function<void(std::uint8_t)> on_byte;

  // A port object that forwards to this one and marks it closed when it is
  // destroyed, for code that takes ownership of the port it opens.
  std::unique_ptr<SerialPort> lend();
  bool closed() const { return closed_; }

 private:
  friend class LentPort;
  Micros now_ = 0;
  std::string line_;
  std::vector<Micros> sent_at_;
  // One delivery: its bytes arrive from `first` on, `spacing` apart. The
  // queue is in order of time, so only its front is ever looked at.
  struct Arrival {
    std::string bytes;
    Micros first = 0;
    Micros spacing = 0;
    std::size_t taken = 0;
    Micros last() const { return first + static_cast<Micros>(bytes.size() - 1) * spacing; }
    std::size_t arrived_by(Micros time) const;
  };
  std::deque<Arrival> input_;
  int pause_count_ = 0;
  int take_count_ = 0;
  bool closed_ = false;
};

}  // namespace korvan
