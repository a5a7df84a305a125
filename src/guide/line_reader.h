#pragma once
// Reads a guide file line by line as a bounded C line read does: a line
// ends after its line feed, and a line longer than the limit arrives in
// pieces, each a line of its own. A line is a C text, so it ends at its
// first NUL byte.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/byte_source.h"

namespace korvan {

// Longest piece, line feed included (a 32766-byte buffer with its NUL).
inline constexpr std::size_t kGuideLinePiece = 32765;
// The least room the reader's buffer needs: two pieces.
inline constexpr std::size_t kLineReaderBuffer = 2 * kGuideLinePiece + 2;

class LineReader {
 public:
  // Reads from a source that stays owned by the caller.
  explicit LineReader(ByteSource& source);
  // The same in a buffer of the caller's, of at least kLineReaderBuffer
  // bytes, which the reader may write throughout.
  LineReader(ByteSource& source, std::span<char> buffer);

  // The next line with its line feed (if any), cut at its first NUL byte.
  // False at end of input. The view is valid until the next call.
  bool next(std::string_view* line);

  // Number of the file's line (counted from 1) that the last piece
  // returned by next() belongs to; the pieces of an over-long line share it.
  long line_number() const { return line_number_; }

 private:
  bool fill();

  ByteSource& source_;
  std::vector<char> own_buffer_;
  std::span<char> buffer_;
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  // The first NUL byte from begin_ on, or end_: a NUL is rare, so the
  // buffer is searched for it once rather than every line.
  const char* next_nul_ = nullptr;
  bool at_eof_ = false;
  long line_number_ = 0;
  bool inside_line_ = false;  // the last piece ended without its line feed
};

// The line without trailing line feeds, carriage returns and blanks.
std::string_view trim_line_end(std::string_view line);

}  // namespace korvan
