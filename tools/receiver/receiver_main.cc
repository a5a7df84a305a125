// korvan-receiver: plays the DVB receiver on a pseudo-terminal so that
// uploads can be watched and tested without the device.

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "link/receiver_memory.h"
#include "receiver/pseudo_terminal.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_protocol.h"

namespace korvan::receiver {
namespace {

using Clock = std::chrono::steady_clock;
// Longest wait before the loop looks for a termination signal again.
constexpr int kSignalCheckMs = 50;

// Control bytes, bytes from 0x7F up and the backslash itself become \x and two hex digits, so a
// carriage return shows as \x0D and a backslash as \x5C, which keeps the result unambiguous. The
// loop takes unsigned char because a negative char would print with more than two digits.
std::string printable(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown.push_back(static_cast<char>(c));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown;
}

// Termination signals are blocked and looked for between polls, so that
// ending is an orderly step of the loop (memory saved, link removed).
class TerminationSignals {
 public:
  TerminationSignals() {
    sigemptyset(&set_);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set_, signal);
    // A blocked signal stays pending and nothing here takes it, so arrived() keeps returning true
    // once one has come.
    sigprocmask(SIG_BLOCK, &set_, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
  }
  bool arrived() const {
    sigset_t pending;
    sigpending(&pending);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      if (sigismember(&pending, signal)) return true;
    }
    return false;
  }

 private:
  sigset_t set_;
};

// An answer on its way to the host. sent counts the bytes already written, so that a partial write
// goes on where it stopped.
struct PendingAnswer {
  Clock::time_point due;
  std::vector<std::uint8_t> bytes;
  std::size_t sent = 0;
};

class Receiver {
 public:
  explicit Receiver(ReceiverOptions options)
      : options_(std::move(options)),
        protocol_(DEVICE_BASE, options_.memory_size, options_.faults, options_.fault_settings) {}

  // The link is made before the device path is printed, so whoever waits for that line finds both.
  // The flush matters when standard output is a pipe, which is buffered. Whichever way serve
  // returns, the link is then removed and the memory saved.
  int run() {
    if (!terminal_.ok()) {
      std::fprintf(stderr, "korvan-receiver: %s\n", terminal_.error().c_str());
      return 1;
    }
    if (!options_.log_path.empty()) {
      log_.open(options_.log_path, std::ios::binary | std::ios::trunc);
      if (!log_) {
        std::fprintf(stderr, "korvan-receiver: cannot write %s\n", options_.log_path.c_str());
        return 1;
      }
    }
    if (!options_.link_path.empty() && !make_link()) return 1;

    std::printf("%s\n", terminal_.device_path().c_str());
    std::fflush(stdout);
    serve();

    if (!options_.link_path.empty()) unlink(options_.link_path.c_str());
    return save() ? 0 : 1;
  }

 private:
  bool make_link() {
    struct stat existing {};
    // lstat looks at the link and not at its target, so a dangling link from an earlier run is
    // replaced too. Anything other than a symbolic link is kept, and symlink then fails because
    // the path exists.
    if (lstat(options_.link_path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
      unlink(options_.link_path.c_str());
    }
    if (symlink(terminal_.device_path().c_str(), options_.link_path.c_str()) != 0) {
      std::fprintf(stderr, "korvan-receiver: cannot link %s: %s\n", options_.link_path.c_str(),
                   std::strerror(errno));
      return false;
    }
    return true;
  }

  void serve() {
    const bool limited = options_.timeout_seconds > 0;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(options_.timeout_seconds));
    bool watch_input = options_.end_on_eof;
    std::vector<std::uint8_t> buffer(65536);

    while (!signals_.arrived()) {
      terminal_.release_stale_exclusive();
      Clock::time_point now = Clock::now();
      if (limited && now >= deadline) return;
      send_due_answers(now);

      int wait_ms = kSignalCheckMs;
      if (limited) wait_ms = std::min(wait_ms, milliseconds_until(deadline, now));
      bool want_output = false;
      if (!pending_.empty()) {
        // An answer still due after send_due_answers means that the line had no room. POLLOUT is
        // asked for in that case alone; with nothing to send it would wake poll at once, over and
        // over.
        if (pending_.front().due <= now) {
          want_output = true;
        } else {
          wait_ms = std::min(wait_ms, milliseconds_until(pending_.front().due, now));
        }
      }

      pollfd fds[2] = {{terminal_.master(), static_cast<short>(POLLIN | (want_output ? POLLOUT : 0)), 0},
                       {STDIN_FILENO, POLLIN, 0}};
      if (poll(fds, watch_input ? 2 : 1, wait_ms) < 0 && errno != EINTR) return;

      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t got = read(terminal_.master(), buffer.data(), buffer.size());
        if (got > 0) {
          // The clock is read again because poll may have waited since now was taken, and delays
          // count from the arrival of the bytes.
          take(std::span(buffer.data(), static_cast<std::size_t>(got)), Clock::now());
          // With --die-after the loop stops as soon as the protocol has gone silent; answers still
          // queued are dropped.
          if (options_.end_when_silent && protocol_.silent()) return;
        } else if (got < 0 && errno != EAGAIN && errno != EINTR) {
          usleep(10000);  // a line in trouble must not make this loop spin
        }
      }
      if (watch_input && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
        // Input is read to drain it and is not used; its end or a read error ends the loop.
        char ignored[256];
        if (read(STDIN_FILENO, ignored, sizeof ignored) <= 0) return;
      }
    }
  }

  static int milliseconds_until(Clock::time_point when, Clock::time_point now) {
    // Rounded up: 0.4 ms cut down to 0 would make poll return at once and the loop spin until the
    // time is reached.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::max<long long>(0, left));
  }

  void take(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    std::vector<Answer> answers;
    protocol_.feed(bytes, answers);
    for (Answer& answer : answers) {
      pending_.push_back({now + std::chrono::milliseconds(answer.delay_ms), std::move(answer.bytes)});
    }
    const auto& commands = protocol_.commands();
    // commands() still holds the earlier commands, so commands_logged_ marks where the new ones
    // begin.
    for (; commands_logged_ < commands.size(); ++commands_logged_) {
      const std::string line = printable(commands[commands_logged_]);
      if (log_.is_open()) log_ << line << '\n' << std::flush;
      if (options_.verbose) std::fprintf(stderr, "korvan-receiver: %s\n", line.c_str());
    }
  }

  // Answers go out in the order of their commands; a late one holds back
  // the ones behind it.
  void send_due_answers(Clock::time_point now) {
    while (!pending_.empty() && pending_.front().due <= now) {
      PendingAnswer& answer = pending_.front();
      while (answer.sent < answer.bytes.size()) {
        const ssize_t written =
            write(terminal_.master(), answer.bytes.data() + answer.sent, answer.bytes.size() - answer.sent);
        if (written <= 0) return;  // no room now; poll reports when there is
        answer.sent += static_cast<std::size_t>(written);
      }
      pending_.pop_front();
    }
  }

  bool save() {
    if (options_.save_path.empty()) return true;
    // parse_receiver_options refuses a save_size above the memory size, and the write below relies
    // on that.
    const std::size_t size = options_.save_size.value_or(protocol_.written_extent());
    std::ofstream out(options_.save_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(protocol_.memory().data()), static_cast<std::streamsize>(size));
    out.close();
    // Tested after close, since buffered bytes may fail to reach the file only then.
    if (!out) {
      std::fprintf(stderr, "korvan-receiver: cannot write %s\n", options_.save_path.c_str());
      return false;
    }
    return true;
  }

  // The order matters: members are built as declared, so protocol_ can read options_, into which
  // the constructor's argument has been moved, and the signals are blocked before the terminal is
  // opened.
  ReceiverOptions options_;
  TerminationSignals signals_;
  PseudoTerminal terminal_;
  ReceiverProtocol protocol_;
  std::deque<PendingAnswer> pending_;
  std::ofstream log_;
  std::size_t commands_logged_ = 0;
};

}  // namespace
}  // namespace korvan::receiver

// Exit status 2 marks a bad command line, 1 a failure while setting up or saving, 0 a normal end
// or --help.
int main(int argc, char** argv) {
  using namespace korvan::receiver;
  std::string error;
  std::optional<ReceiverOptions> options =
      parse_receiver_options(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "korvan-receiver: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(receiver_usage(), stdout);
    return 0;
  }
  return Receiver(std::move(*options)).run();
}
