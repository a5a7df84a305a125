#include "link/memory_protocol.h"

#include <algorithm>
#include <cstdio>

namespace korvan {
namespace {

constexpr std::string_view kTerminator = "\x1b\x1b\x1b\x1b";
// Pause between two drains while an owed answer is waited out: far less
// than the driver's input queue takes to fill.
constexpr int kOwedAnswerPauseMs = 100;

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

void MemoryProtocol::wait_out_owed_answer() {
  if (!answer_owed_) return;
  while (elapsed_us_ - owed_since_us_ < kLateAnswerLimitUs) {
    pause_ms(kOwedAnswerPauseMs);
    drain();
  }
  answer_owed_ = false;
}

ReadBack MemoryProtocol::read_block(std::span<std::uint8_t> buffer, std::uint32_t start, std::size_t count) {
  // Nothing is drained on the usual path, where no answer is owed: a
  // surplus that is still arriving stays the read-back's to judge.
  if (answer_owed_) drain();
  ReadBack read_back{0, answer_owed_};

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
  // This command's answer may not have come whole when the read-back took
  // other than the asked length (a short answer, or a surplus that was
  // partly another's), or took bytes while an earlier answer was owed
  // (they may have been that answer's): the rest may still come. Nothing
  // but a wait clears an owed answer, since a chain of answers that each
  // come after their read-back ended would keep one owed for ever.
  if (read_back.after_owed_answer || total != count) {
    answer_owed_ = true;
    owed_since_us_ = elapsed_us_;
  }
  return read_back;
}

}  // namespace korvan
