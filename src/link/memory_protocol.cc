#include "link/memory_protocol.h"

#include <algorithm>
#include <cstdio>

namespace korvan {
namespace {

constexpr std::uint8_t ESC = 0x1B;

// Start and end (the first address behind the range) as 8 hex digits each;
// the end wraps at 32 bits like the device's address arithmetic.
std::string range_command(std::uint32_t start, std::size_t count, char command) {
  const std::uint32_t end = start + static_cast<std::uint32_t>(count);
  char text[32];
  std::snprintf(text, sizeof text, "%08lX-%08lX%c%c", static_cast<unsigned long>(start),
                static_cast<unsigned long>(end), command, 13);
  return text;
}

}  // namespace

MemoryProtocol::MemoryProtocol(SerialPort& port) : port_(port), drained_(COMM_QUEUE_SIZE) {}

void MemoryProtocol::send_command(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (char c : text) {
    if (c == '\0') break;
    port_.write_byte(static_cast<std::uint8_t>(c));
    port_.pause_ms(COMMAND_BYTE_PAUSE_MS);
  }
}

std::size_t MemoryProtocol::write_block(std::span<const std::uint8_t> data, std::uint32_t start) {
  // Whatever arrived since the last read-back (late or surplus answer
  // bytes) must not be taken for the next one.
  port_.take_arrived(drained_);
  if (data.empty()) return 0;

  std::string command = range_command(start, data.size(), 'u');
  send_command(command);
  // Data bytes go without pause; the device takes them by count.
  for (std::uint8_t byte : data) port_.write_byte(byte);
  std::string terminator(4, static_cast<char>(ESC));
  send_command(terminator);
  return data.size();
}

std::size_t MemoryProtocol::read_block(std::span<std::uint8_t> buffer, std::uint32_t start,
                                       std::size_t count) {
  int idle_polls_left = IDLE_POLL_LIMIT;
  std::string command = range_command(start, count, 'r');
  send_command(command);

  const std::size_t limit = std::min(count + READ_SLACK, buffer.size());
  std::size_t total = 0;
  for (;;) {
    port_.pause_ms(READ_POLL_PAUSE_MS);
    const std::size_t taken = port_.take_arrived(buffer.subspan(total, limit - total));
    total += taken;
    if (total >= count) return total;
    if (taken == 0 && --idle_polls_left <= 0) return total;
  }
}

}  // namespace korvan
