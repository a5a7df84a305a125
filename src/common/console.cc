/*
 * Formats messages and keeps a replaceable progress line from mixing with other text. The output
 * methods go through write, which first clears a shown line if the text would land on its
 * terminal. The progress methods call write_platform directly, since write would erase the very
 * line they are replacing.
 */
#include "common/console.h"

#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace korvan {

void Console::print(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so the second pass for long text needs its own copy.
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  // n excludes the final NUL: 511 characters fit here, 512 need the larger buffer.
  if (static_cast<size_t>(n) < sizeof small) {
    va_end(again);
    out(std::string_view(small, static_cast<size_t>(n)));
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, again);
  va_end(again);
  out(std::string_view(big.data(), static_cast<size_t>(n)));
}

void StdConsole::out(std::string_view bytes) { write(Stream::out, bytes, false); }
void StdConsole::err(std::string_view bytes) { write(Stream::err, bytes, false); }
void StdConsole::out_as_received(std::string_view bytes) { write(Stream::out, bytes, true); }
void StdConsole::err_as_received(std::string_view bytes) { write(Stream::err, bytes, true); }

void StdConsole::write(Stream stream, std::string_view bytes, bool as_received) {
  if (progress_width_ > 0 && (stream == Stream::err || shared_terminal_)) end_progress_line();
  write_platform(stream, bytes, as_received);
}

void StdConsole::progress_line(std::string_view text) {
  if (!shows_progress()) return;
  // Blanks cover what a longer line before left behind.
  std::string line(1, '\r');
  line.append(text);
  if (text.size() < progress_width_) line.append(progress_width_ - text.size(), ' ');
  write_platform(Stream::err, line, false);
  // At least 1, so that even an empty text counts as a shown line.
  progress_width_ = std::max<std::size_t>(text.size(), 1);
}

void StdConsole::end_progress_line() {
  if (progress_width_ == 0) return;
  // Width 5 makes seven bytes: a carriage return, five blanks, a carriage return.
  std::string blank(progress_width_ + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  progress_width_ = 0;
  write_platform(Stream::err, blank, false);
}

}  // namespace korvan
