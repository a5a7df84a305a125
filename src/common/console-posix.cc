// Console output on POSIX systems: a terminal whose locale speaks UTF-8
// gets the Windows-1252 texts as UTF-8; everything else gets the bytes.

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/code_page.h"
#include "common/console.h"
#include "common/interrupt.h"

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

// Standard output held back while gathering: one buffer for the process,
// of fixed room and with a lock-free length, so that the signal handler of
// an immediate end can write it. One console gathers at a time.
constexpr std::size_t kHeldRoom = 64 * 1024;
char held_bytes[kHeldRoom];
std::atomic<std::size_t> held_length{0};
std::atomic<bool> held_in_use{false};

// Writes the held bytes and empties the buffer; async-signal-safe. The
// length is taken first, so no byte is ever written twice; a signal during
// the writing loses the rest, as it would cut a text written at once.
void write_held_output() {
  const std::size_t length = held_length.exchange(0);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t written = write(STDOUT_FILENO, held_bytes + done, length - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
}

// The bytes are copied before the new length is published: a signal in
// between writes what was held before them.
void hold(std::string_view bytes) {
  if (held_length.load() + bytes.size() > kHeldRoom) write_held_output();
  if (bytes.size() > kHeldRoom) {
    write_all(stdout, bytes);
    return;
  }
  const std::size_t length = held_length.load();
  std::memcpy(held_bytes + length, bytes.data(), bytes.size());
  held_length.store(length + bytes.size());
}

}  // namespace

StdConsole::StdConsole(TextEncoding encoding)
    : encoding_(encoding),
      out_terminal_(isatty(STDOUT_FILENO) == 1),
      err_terminal_(isatty(STDERR_FILENO) == 1) {
  shared_terminal_ = out_terminal_ && err_terminal_ && same_terminal(STDOUT_FILENO, STDERR_FILENO);
  terminal_takes_utf8_ = (out_terminal_ || err_terminal_) && locale_takes_utf8();
}

StdConsole::~StdConsole() { gather_output(false); }

void StdConsole::gather_output(bool on) {
  if (on) {
    if (gathering_ || out_terminal_ || held_in_use.exchange(true)) return;
    gathering_ = true;
    call_before_immediate_end(write_held_output);
  } else if (gathering_) {
    write_held_output();
    gathering_ = false;
    call_before_immediate_end(nullptr);
    held_in_use.store(false);
  }
}

void StdConsole::write_platform(Stream stream, std::string_view bytes, bool as_received) {
  if (gathering_) {
    // Held back as given: standard output is no terminal while gathering.
    if (stream == Stream::out) {
      hold(bytes);
      return;
    }
    // Standard error may share a file with standard output.
    write_held_output();
  }
  const bool terminal = stream == Stream::out ? out_terminal_ : err_terminal_;
  std::FILE* file = stream == Stream::out ? stdout : stderr;
  if (terminal && !as_received && encoding_ == TextEncoding::windows1252 && terminal_takes_utf8_) {
    write_all(file, windows1252_to_utf8(bytes));
  } else {
    write_all(file, bytes);
  }
}

}  // namespace korvan
