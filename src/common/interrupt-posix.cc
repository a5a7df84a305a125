// Signal handlers through sigaction.

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "common/interrupt.h"
#include "common/interrupt_state.h"

namespace korvan {
namespace {

extern "C" void on_interrupt_signal(int) {
  const int saved_errno = errno;
  if (interrupt_state::must_end_now()) {
    if (void (*first)() = interrupt_state::before_immediate_end.load()) first();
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

}  // namespace korvan
