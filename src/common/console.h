#pragma once
// Where the program's texts go. Every text is shown at once, also one that
// ends without a line feed, so progress lines and upload dots track the work.

#include <cstdio>  // __MINGW_PRINTF_FORMAT on mingw-w64
#include <string>
#include <string_view>

namespace korvan {

class Console {
 public:
  virtual ~Console() = default;
  // Standard output: the program's own texts and the guide text it echoes,
  // in Windows-1252; a terminal shows them in its own encoding.
  virtual void out(std::string_view bytes) = 0;
  // Standard error: what the user needs to know about a failure (the
  // reason a port did not open, the fault in an image), always shown.
  virtual void err(std::string_view bytes) = 0;

  // The same streams for file names and arguments, which are shown as they
  // were received and never converted (and for texts of plain ASCII around
  // them, which read the same in every encoding).
  virtual void out_as_received(std::string_view bytes) { out(bytes); }
  virtual void err_as_received(std::string_view bytes) { err(bytes); }

  // Standard error: additions for the user that scripts may ignore (hints,
  // progress, verdicts, warnings, reports); quiet mode drops them.
  void note(std::string_view bytes) {
    if (!quiet_) err(bytes);
  }
  void note_as_received(std::string_view bytes) {
    if (!quiet_) err_as_received(bytes);
  }
  void set_quiet(bool quiet) { quiet_ = quiet; }
  bool quiet() const { return quiet_; }

  // printf-style formatting into out().
  void print(const char* format, ...)
#if defined(__MINGW_PRINTF_FORMAT)
      // mingw-w64 formats with its own C99 printf (%zu, %lld), not msvcrt's.
      __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)))
#elif defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

 private:
  bool quiet_ = false;
};

// Writes to the process's standard output and error, unbuffered.
class StdConsole final : public Console {
 public:
  void out(std::string_view bytes) override;
  void err(std::string_view bytes) override;
};

// Keeps every byte, for tests.
class CaptureConsole final : public Console {
 public:
  void out(std::string_view bytes) override { out_text.append(bytes); }
  void err(std::string_view bytes) override { err_text.append(bytes); }
  std::string out_text;
  std::string err_text;
};

}  // namespace korvan
