#pragma once
// The receiver's memory command protocol: a write command that stores a run
// of bytes at a device address, and a read command that makes the device
// send a run of its memory back. The host never waits for an answer to a
// write; a read-back is polled.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/serial_port.h"

namespace korvan {

// Room beyond the requested count in every read-back poll.
inline constexpr std::size_t READ_SLACK = 16;
// Empty polls after which a read-back gives up; counted over the whole
// read-back, never reset when data arrives.
inline constexpr int IDLE_POLL_LIMIT = 160;
// Pause behind every byte of a command text, so the device keeps up.
inline constexpr int COMMAND_BYTE_PAUSE_MS = 3;
// Pause before every read-back poll.
inline constexpr int READ_POLL_PAUSE_MS = 6;

class MemoryProtocol {
 public:
  explicit MemoryProtocol(SerialPort& port);

  // Lower-cases the text in place, then sends it one byte at a time, each
  // byte drained and followed by a pause.
  void send_command(std::string& text);

  // Drains arrived input, then stores `data` at device address `start`:
  // the write command, the raw data bytes, the four ESC bytes. Returns the
  // number of data bytes sent (0 for empty data, which sends nothing).
  std::size_t write_block(std::span<const std::uint8_t> data, std::uint32_t start);

  // Asks the device for `count` bytes from `start` and collects the answer
  // into `buffer`, which needs room for count + READ_SLACK bytes. Returns
  // the number of bytes received: fewer than count when the device fell
  // silent, up to READ_SLACK more when it sent more.
  std::size_t read_block(std::span<std::uint8_t> buffer, std::uint32_t start, std::size_t count);

 private:
  SerialPort& port_;
  std::vector<std::uint8_t> drained_;  // input discarded before a write; never looked at
};

}  // namespace korvan
