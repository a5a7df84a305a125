#pragma once
// Where the program's texts go. Every text is shown at once, also one that
// ends without a line feed, so progress lines and upload dots track the work;
// only while a GatheredOutput lives, texts for a redirected standard output
// may be held back for a moment (see there).

#include <cstdio>  // __MINGW_PRINTF_FORMAT on mingw-w64
#include <string>
#include <string_view>
#include <vector>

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

  // A message on standard output around a file name: the name as received,
  // the rest as the program's text.
  void out_with_name(std::string_view before, std::string_view name, std::string_view after) {
    out(before);
    out_as_received(name);
    out(after);
  }

  // The same on standard error.
  void err_with_name(std::string_view before, std::string_view name, std::string_view after) {
    err(before);
    err_as_received(name);
    err(after);
  }

  // Standard error: additions for the user that scripts may ignore (hints,
  // progress, verdicts, warnings, reports); quiet mode drops them.
  void note(std::string_view bytes) {
    if (!quiet_) err(bytes);
  }
  void note_as_received(std::string_view bytes) {
    if (!quiet_) err_as_received(bytes);
  }
  // A note around a file name: the name as received, the rest as the
  // program's text.
  void note_with_name(std::string_view before, std::string_view name, std::string_view after) {
    if (quiet_) return;
    err(before);
    err_as_received(name);
    err(after);
  }
  void set_quiet(bool quiet) { quiet_ = quiet; }
  bool quiet() const { return quiet_; }

  // A line on standard error that the next call replaces in place (upload
  // progress); only where standard error is a terminal. Any other text
  // for that terminal first takes the line away.
  virtual bool shows_progress() const { return false; }
  virtual void progress_line(std::string_view /*text*/) {}
  virtual void end_progress_line() {}
  // Whether standard output and standard error are one terminal, so that
  // a progress line and the upload's dots would overwrite each other.
  virtual bool shares_terminal() const { return false; }

  // Starts or ends holding back texts for a redirected standard output;
  // see GatheredOutput.
  virtual void gather_output(bool /*on*/) {}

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

// While one lives, the texts for a standard output that is no terminal (a
// file, a pipe) are held back and written together: before any text for
// standard error, so that both streams keep their order in a file they
// share; when it ends; and when a signal ends the run at once. A burst of
// work that writes many small texts (the conversion's progress line, for
// each new title) then costs a few writes instead of one for each text. On
// a terminal every text is still shown at once. Not nested.
class GatheredOutput {
 public:
  explicit GatheredOutput(Console& console) : console_(console) { console_.gather_output(true); }
  ~GatheredOutput() { console_.gather_output(false); }
  GatheredOutput(const GatheredOutput&) = delete;
  GatheredOutput& operator=(const GatheredOutput&) = delete;

 private:
  Console& console_;
};

// How the texts given to a StdConsole are encoded.
enum class TextEncoding { windows1252, utf8 };

// Writes to the process's standard output and error, unbuffered (but see
// GatheredOutput; on Windows every text is written at once). Redirected
// streams get the bytes as given. A terminal gets the texts in its own
// encoding: on POSIX systems converted to UTF-8 when the locale's character
// set is UTF-8; on Windows written to the console as Unicode. Names and
// arguments are shown as received (the system's own encoding).
class StdConsole final : public Console {
 public:
  explicit StdConsole(TextEncoding encoding = TextEncoding::windows1252);
  // Writes what is still held back.
  ~StdConsole() override;
  StdConsole(const StdConsole&) = delete;
  StdConsole& operator=(const StdConsole&) = delete;
  void out(std::string_view bytes) override;
  void err(std::string_view bytes) override;
  void out_as_received(std::string_view bytes) override;
  void err_as_received(std::string_view bytes) override;

  bool shows_progress() const override { return err_terminal_ && !quiet(); }
  void progress_line(std::string_view text) override;
  void end_progress_line() override;
  bool shares_terminal() const override { return shared_terminal_; }
  void gather_output(bool on) override;

 private:
  enum class Stream { out, err };
  // Writes through the platform's terminal or file output; `as_received`
  // texts are in the system's encoding, others in `encoding_`.
  void write(Stream stream, std::string_view bytes, bool as_received);
  void write_platform(Stream stream, std::string_view bytes, bool as_received);

  TextEncoding encoding_;
  bool out_terminal_ = false;
  bool err_terminal_ = false;
  bool shared_terminal_ = false;
  bool terminal_takes_utf8_ = false;  // POSIX: the locale's character set
  bool gathering_ = false;            // standard output's texts are held back
  std::size_t progress_width_ = 0;     // 0: no progress line is shown
};

// Sends what would go to standard output to standard error: the messages
// of a tool whose standard output carries something else (a listing, a
// written file).
class ErrorSideConsole final : public Console {
 public:
  explicit ErrorSideConsole(Console& console) : console_(console) {}
  void out(std::string_view bytes) override { console_.err(bytes); }
  void err(std::string_view bytes) override { console_.err(bytes); }
  void out_as_received(std::string_view bytes) override { console_.err_as_received(bytes); }
  void err_as_received(std::string_view bytes) override { console_.err_as_received(bytes); }

 private:
  Console& console_;
};

// Keeps every byte, for tests.
class CaptureConsole final : public Console {
 public:
  void out(std::string_view bytes) override { out_text.append(bytes); }
  void err(std::string_view bytes) override { err_text.append(bytes); }
  bool shows_progress() const override { return terminal && !quiet(); }
  void progress_line(std::string_view text) override { progress_lines.emplace_back(text); }
  bool shares_terminal() const override { return terminal; }
  std::string out_text;
  std::string err_text;
  std::vector<std::string> progress_lines;
  bool terminal = false;  // pretend both streams are one terminal
};

}  // namespace korvan
