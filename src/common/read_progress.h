#pragma once
// The progress line of a long read: once reading an input has taken more
// than two seconds, standard error's progress line (only on a terminal,
// see Console::shows_progress) shows the bytes read, for packed input also
// the bytes unpacked, and the time taken, refreshed a few times a second,
// as the upload shows its own. A packed file of many gigabytes may take
// minutes; the line tells that the work goes on.

#include <cstdint>
#include <memory>

#include "common/byte_source.h"
#include "common/clock.h"
#include "common/console.h"

namespace korvan {

// How long a read goes before its progress is shown.
inline constexpr double kReadProgressDelaySeconds = 2.0;

class ReadProgress {
 public:
  // The read begins now.
  ReadProgress(Console& console, SecondsClock now = steady_seconds);
  // The line goes when the read ends.
  ~ReadProgress();
  ReadProgress(const ReadProgress&) = delete;
  ReadProgress& operator=(const ReadProgress&) = delete;

  // `raw` (the input's bytes as stored) with its bytes counted as read.
  std::unique_ptr<ByteSource> count_read(std::unique_ptr<ByteSource> raw);
  // `unpacked` (what a packed input unpacks to) with its bytes counted.
  std::unique_ptr<ByteSource> count_unpacked(std::unique_ptr<ByteSource> unpacked);

 private:
  class Counted;
  // After every read: the line when it is due.
  void update();

  Console& console_;
  SecondsClock now_;
  double start_ = 0;
  double last_refresh_ = 0;
  std::uint64_t read_ = 0;
  std::uint64_t unpacked_ = 0;
  bool packed_ = false;
  bool shown_ = false;
};

}  // namespace korvan
