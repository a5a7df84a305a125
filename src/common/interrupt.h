#pragma once
// What Ctrl-C, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and closing
// the console window) do to a run.
//
//   install_interrupt_handlers()   once, at the start of main. From then on
//                                  a signal ends the process at once with
//                                  kInterruptedExitStatus, after removing
//                                  the file named by RemoveOnInterrupt (if
//                                  any). SIGPIPE is ignored, so a closed
//                                  output pipe only loses texts.
//   DeferredInterrupts             while one lives, the first signal only
//                                  sets the request that
//                                  interrupt_requested() reports, and the
//                                  work stops at its next safe point; a
//                                  second signal still ends the process at
//                                  once.
//   RemoveOnInterrupt              while one lives, an immediate end removes
//                                  its file (a temporary file that must not
//                                  stay behind). One at a time.
//   call_before_immediate_end()    a function an immediate end calls first
//                                  (the console writes the output it holds
//                                  back). One at a time.
//
// The handlers read only a flag, a path copied into static storage and the
// function given, which must itself be async-signal-safe.

#include <string>

namespace korvan {

// The exit status of a run that a signal ended.
inline constexpr int kInterruptedExitStatus = 130;

void install_interrupt_handlers();

// True once a signal arrived while interrupts were deferred.
bool interrupt_requested();

class DeferredInterrupts {
 public:
  // Starts with no request pending.
  DeferredInterrupts();
  // Back to ending at once; a request still pending is dropped.
  ~DeferredInterrupts();
  DeferredInterrupts(const DeferredInterrupts&) = delete;
  DeferredInterrupts& operator=(const DeferredInterrupts&) = delete;
};

// nullptr: none.
void call_before_immediate_end(void (*function)());

class RemoveOnInterrupt {
 public:
  // A path longer than the static room is not registered.
  explicit RemoveOnInterrupt(const std::string& path);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;
};

}  // namespace korvan
