// Signal handlers through sigaction.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "common/interrupt.h"
#include "common/interrupt_state.h"

namespace korvan {
namespace {

void write_to_error(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Anything but a plain "no such file" counts as there: a note is only
// ever written on proof.
bool file_exists(const char* path) { return access(path, F_OK) == 0 || errno != ENOENT; }

extern "C" void on_interrupt_signal(int) {
  const int saved_errno = errno;
  if (interrupt_state::must_end_now()) {
    if (void (*first)() = interrupt_state::before_immediate_end.load()) first();
    // Before the removal, which would make the file of a note gone.
    interrupt_state::write_notes(write_to_error, file_exists, "\n");
    if (const char* path = interrupt_state::removal_path.load()) unlink(path);
    _exit(kInterruptedExitStatus);
  }
  errno = saved_errno;
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = on_interrupt_signal;
  sigemptyset(&action.sa_mask);
  // Waits in the serial port and the console resume after a deferred
  // signal; the work looks at the request at its next safe point.
  action.sa_flags = SA_RESTART;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&action.sa_mask, number);
  }
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(number, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void keep_interrupts_off_this_thread() {
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&interrupts, number);
  }
  pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
}

}  // namespace korvan
