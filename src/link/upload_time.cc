#include "link/upload_time.h"

#include <algorithm>
#include <cmath>

#include "link/memory_protocol.h"
#include "link/serial_port.h"
#include "link/upload.h"

namespace korvan {
namespace {

// "9c000000-9c002000u" and CR: start, hyphen, end, command letter, CR.
constexpr std::size_t kRangeCommandLength = 19;
// The four ESC bytes behind the data of a write.
constexpr std::size_t kWriteTerminatorLength = 4;
// Ten bit times per byte: start bit, 8 data bits, stop bit.
constexpr double kByteSeconds = 10.0 / BAUD_RATE;

// A read-back of n bytes: its command, then polls until the bytes have
// crossed the line, at least one.
double read_back_seconds(std::size_t n) {
  const double poll = kReadPollPauseMs / 1000.0;
  const double polls = std::max(1.0, std::ceil(static_cast<double>(n) * kByteSeconds / poll));
  return kRangeCommandLength * (kByteSeconds + kCommandBytePauseMs / 1000.0) + polls * poll;
}

double write_seconds(std::size_t n) {
  const std::size_t command_bytes = kRangeCommandLength + kWriteTerminatorLength;
  return static_cast<double>(command_bytes) * (kByteSeconds + kCommandBytePauseMs / 1000.0) +
         static_cast<double>(n) * kByteSeconds;
}

}  // namespace

double expected_upload_seconds(std::size_t image_size) {
  double seconds = kPortSettleMs / 1000.0;
  const std::size_t first = std::min(image_size, BLOCK_SIZE);
  seconds += read_back_seconds(first);  // the connection test of block 0
  for (std::size_t offset = 0; offset < image_size; offset += BLOCK_SIZE) {
    const std::size_t n = std::min(BLOCK_SIZE, image_size - offset);
    seconds += write_seconds(n) + read_back_seconds(n);
  }
  if (image_size > 0) {
    const std::size_t magic = std::min(image_size, kMagicSize);
    seconds += write_seconds(magic) + read_back_seconds(magic);
  }
  return seconds;
}

}  // namespace korvan
