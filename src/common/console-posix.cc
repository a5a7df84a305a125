// Console output on POSIX systems: a terminal whose locale speaks UTF-8
// gets the Windows-1252 texts as UTF-8; everything else gets the bytes.

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/console.h"
#include "inspect/windows1252.h"

namespace korvan {
namespace {

// The character set of the locale the user's environment chooses. The
// program's own locale stays "C", so nothing else changes its behaviour.
bool locale_takes_utf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

bool same_terminal(int a, int b) {
  struct stat first {}, second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void write_all(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

}  // namespace

StdConsole::StdConsole(TextEncoding encoding)
    : encoding_(encoding),
      out_terminal_(isatty(STDOUT_FILENO) == 1),
      err_terminal_(isatty(STDERR_FILENO) == 1) {
  shared_terminal_ = out_terminal_ && err_terminal_ && same_terminal(STDOUT_FILENO, STDERR_FILENO);
  terminal_takes_utf8_ = (out_terminal_ || err_terminal_) && locale_takes_utf8();
}

void StdConsole::write_platform(Stream stream, std::string_view bytes, bool as_received) {
  const bool terminal = stream == Stream::out ? out_terminal_ : err_terminal_;
  std::FILE* file = stream == Stream::out ? stdout : stderr;
  if (terminal && !as_received && encoding_ == TextEncoding::windows1252 && terminal_takes_utf8_) {
    write_all(file, inspect::windows1252_to_utf8(bytes));
  } else {
    write_all(file, bytes);
  }
}

}  // namespace korvan
