/*
 * Cuts lines out of one buffer that is refilled from the source. next() hands out views into the
 * buffer and calls fill() only when the unread rest holds neither a line feed nor a full piece;
 * fill() moves that rest to the front and reads behind it. Both must keep next_nul_ in step with
 * begin_ and end_, because lines are cut by it without a search of their own.
 */
#include "guide/line_reader.h"

#include <cassert>
#include <cstring>

namespace korvan {
namespace {

const char* first_nul(const char* begin, const char* end) {
  const void* nul = std::memchr(begin, '\0', static_cast<std::size_t>(end - begin));
  return nul != nullptr ? static_cast<const char*>(nul) : end;
}
}  // namespace

LineReader::LineReader(ByteSource& source) : source_(source), own_buffer_(kLineReaderBuffer), buffer_(own_buffer_) {
  begin_ = end_ = next_nul_ = buffer_.data();
}

LineReader::LineReader(ByteSource& source, std::span<char> buffer) : source_(source), buffer_(buffer) {
  assert(buffer_.size() >= kLineReaderBuffer);
  begin_ = end_ = next_nul_ = buffer_.data();
}

bool LineReader::fill() {
  if (at_eof_) return false;
  std::size_t kept = static_cast<std::size_t>(end_ - begin_);
  std::memmove(buffer_.data(), begin_, kept);
  // The rest is shorter than one piece, so there is room left and a read of zero bytes means the
  // end of input.
  const std::size_t room = buffer_.size() - kept;
  const std::size_t got = source_.read(buffer_.data() + kept, room);
  if (got == 0) at_eof_ = true;
  begin_ = buffer_.data();
  end_ = begin_ + kept + got;
  next_nul_ = first_nul(begin_, end_);
  return got != 0;
}

bool LineReader::next(std::string_view* line) {
  for (;;) {
    std::size_t available = static_cast<std::size_t>(end_ - begin_);
    std::size_t window = available < kGuideLinePiece ? available : kGuideLinePiece;
    const void* lf = std::memchr(begin_, '\n', window);
    std::size_t length = 0;
    if (lf != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(lf) - begin_) + 1;
    } else if (available >= kGuideLinePiece) {
      // A line feed just past the limit becomes a piece of its own.
      length = kGuideLinePiece;
    } else if (fill()) {
      continue;
    } else if (available == 0) {
      return false;
    } else {
      length = available;
    }
    const char* start = begin_;
    begin_ += length;
    if (!inside_line_) ++line_number_;
    // Tested on the uncut length, so a line cut at a NUL still counts as ended.
    inside_line_ = start[length - 1] != '\n';
    // begin_ is already past the whole line: "ab\0cd\n" gives "ab", and "cd" is dropped together
    // with further NULs in it.
    if (next_nul_ < begin_) {
      length = static_cast<std::size_t>(next_nul_ - start);
      next_nul_ = first_nul(begin_, end_);
    }
    *line = std::string_view(start, length);
    return true;
  }
}

std::string_view trim_line_end(std::string_view line) {
  while (!line.empty()) {
    char c = line.back();
    if (c != '\n' && c != '\r' && c != ' ') break;
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace korvan
