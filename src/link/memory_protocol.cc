#include "link/memory_protocol.h"

#include <algorithm>
#include <cstdio>

namespace korvan {
namespace {

constexpr std::string_view kTerminator = "\x1b\x1b\x1b\x1b";

// Start and end (the first address behind the range) as 8 hex digits each;
// the end wraps at 32 bits like the device's address arithmetic. The device
// takes hex digits in lower case only.
std::string range_command(std::uint32_t start, std::size_t count, char command) {
  const std::uint32_t end = start + static_cast<std::uint32_t>(count);
  char text[32];
  std::snprintf(text, sizeof text, "%08lx-%08lx%c\r", static_cast<unsigned long>(start),
                static_cast<unsigned long>(end), command);
  return text;
}

}  // namespace

MemoryProtocol::MemoryProtocol(SerialPort& port) : port_(port), drained_(COMM_QUEUE_SIZE) {}

void MemoryProtocol::pause_ms(int milliseconds) {
  port_.pause_ms(milliseconds);
  elapsed_us_ += std::int64_t{milliseconds} * 1000;
}

void MemoryProtocol::send_command(std::string_view text) {
  for (char c : text) {
    port_.write_byte(static_cast<std::uint8_t>(c));
    elapsed_us_ += kMinByteTimeUs;
    pause_ms(kCommandBytePauseMs);
  }
}

void MemoryProtocol::drain() { port_.take_arrived(drained_); }

std::size_t MemoryProtocol::write_block(std::span<const std::uint8_t> data, std::uint32_t start) {
  // Whatever arrived since the last read-back (late or surplus answer
  // bytes) must not be taken for the next one.
  drain();
  if (data.empty()) return 0;

  send_command(range_command(start, data.size(), 'u'));
  // Data bytes go without pause; the device takes them by count.
  for (std::uint8_t byte : data) port_.write_byte(byte);
  elapsed_us_ += static_cast<std::int64_t>(data.size()) * kMinByteTimeUs;
  send_command(kTerminator);
  return data.size();
}

ReadBack MemoryProtocol::read_block(std::span<std::uint8_t> buffer, std::uint32_t start, std::size_t count) {
  if (owed_ > 0 && elapsed_us_ - owed_since_us_ >= kLateAnswerLimitUs) owed_ = 0;
  // Nothing is drained on the usual path, where no answer is owed: a
  // surplus that is still arriving stays the read-back's to judge.
  if (owed_ > 0) drain();
  ReadBack read_back{0, owed_};

  int idle_polls_left = IDLE_POLL_LIMIT;
  send_command(range_command(start, count, 'r'));
  const std::size_t limit = std::min(count + READ_SLACK, buffer.size());
  std::size_t& total = read_back.received;
  for (;;) {
    pause_ms(kReadPollPauseMs);
    const std::size_t taken = port_.take_arrived(buffer.subspan(total, limit - total));
    total += taken;
    if (total >= count) break;
    if (taken == 0 && --idle_polls_left <= 0) break;
  }
  // Earlier owed bytes come ahead of this answer; what was not taken of
  // both may still come.
  if (total < count) {
    owed_ += count - total;
    owed_since_us_ = elapsed_us_;
  }
  return read_back;
}

}  // namespace korvan
