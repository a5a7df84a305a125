#pragma once
// The receiver's memory command protocol: a write command that stores a run
// of bytes at a device address, and a read command that makes the device
// send a run of its memory back. The host never waits for an answer to a
// write; a read-back is polled.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/serial_port.h"

namespace korvan {

// Room beyond the requested count in every read-back poll.
inline constexpr std::size_t READ_SLACK = 16;
// Empty polls after which a read-back gives up; counted over the whole
// read-back, never reset when data arrives.
inline constexpr int IDLE_POLL_LIMIT = 160;
// Pause behind every byte of a command text, so the device keeps up.
inline constexpr int kCommandBytePauseMs = 3;
// Pause before every read-back poll.
inline constexpr int kReadPollPauseMs = 6;

// An answer that has not come this long after its read command gave up is
// taken as never coming. Measured on the protocol's own lower bound of the
// time gone by (its pauses and the bytes it sent), so real time is longer.
inline constexpr std::int64_t kLateAnswerLimitUs = 10'000'000;
// The shortest time one byte takes on the line: ten bit times.
inline constexpr std::int64_t kMinByteTimeUs = 10'000'000 / BAUD_RATE;

struct ReadBack {
  // Bytes taken: fewer than asked when the device fell silent, up to
  // READ_SLACK more when it sent more.
  std::size_t received = 0;
  // An earlier answer was owed when this command went out: the bytes taken
  // may be (partly) that answer, however well they match.
  bool after_owed_answer = false;
};

class MemoryProtocol {
 public:
  explicit MemoryProtocol(SerialPort& port);

  // Sends a command text one byte at a time, each byte drained and followed
  // by a pause.
  void send_command(std::string_view text);

  // Drains arrived input, then stores `data` at device address `start`:
  // the write command, the raw data bytes, the four ESC bytes. Returns the
  // number of data bytes sent (0 for empty data, which sends nothing).
  std::size_t write_block(std::span<const std::uint8_t> data, std::uint32_t start);

  // Asks the device for `count` bytes from `start` and collects the answer
  // into `buffer`, which needs room for count + READ_SLACK bytes. While an
  // earlier answer is owed, what has arrived is discarded first.
  ReadBack read_block(std::span<std::uint8_t> buffer, std::uint32_t start, std::size_t count);

  // Leaves the line quiet until every answer still owed is past waiting for
  // (kLateAnswerLimitUs after the read-back that last left one owed) and
  // discards what came meanwhile; the next read-back is then its own
  // command's answer alone. Returns at once when nothing is owed.
  void wait_out_owed_answer();

 private:
  void pause_ms(int milliseconds);
  void drain();

  SerialPort& port_;
  std::vector<std::uint8_t> drained_;  // input discarded before a command; never looked at
  // Whether an earlier answer may still arrive, and when the latest
  // read-back that may have left one owed ended.
  bool answer_owed_ = false;
  std::int64_t owed_since_us_ = 0;
  std::int64_t elapsed_us_ = 0;  // lower bound of the time this protocol has taken
};

}  // namespace korvan
