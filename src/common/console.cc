#include "common/console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace korvan {

void Console::print(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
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

namespace {
void write_all(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}
}  // namespace

void StdConsole::out(std::string_view bytes) { write_all(stdout, bytes); }
void StdConsole::err(std::string_view bytes) { write_all(stderr, bytes); }

}  // namespace korvan
