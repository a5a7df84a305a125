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
//   keep_interrupts_off_this_thread()
//                                  at the start of a helper thread: the
//                                  signals are handled on the other
//                                  threads, as if there were only one.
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
//   NoteOnInterrupt                while one is armed, an immediate end
//                                  writes its text to standard error, after
//                                  the held output and before the removal:
//                                  what the run has already done that the
//                                  exit status alone would hide. A few at
//                                  a time.
//
// The handlers read only flags, paths copied into static storage, texts
// that live as long as the program and the function given, which must
// itself be async-signal-safe.

#include <string>

namespace korvan {

// The exit status of a run that a signal ended.
inline constexpr int kInterruptedExitStatus = 130;

void install_interrupt_handlers();
void keep_interrupts_off_this_thread();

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

class NoteOnInterrupt {
 public:
  // Made disarmed; one more than the handlers have room for never arms.
  NoteOnInterrupt();
  // Disarms.
  ~NoteOnInterrupt();
  NoteOnInterrupt(const NoteOnInterrupt&) = delete;
  NoteOnInterrupt& operator=(const NoteOnInterrupt&) = delete;

  // `text`: plain ASCII (the handler cannot convert it for a terminal),
  // without line feeds, living as long as the program (a literal).
  void arm(const char* text);
  // Armed, but written only when `file` no longer exists at the end: for a
  // temporary file that is being renamed into place, so that no moment
  // around the rename tells wrong. A path longer than the static room
  // does not arm.
  void arm_once_gone(const char* text, const std::string& file);
  void disarm();

 private:
  int slot_ = -1;  // -1: the handlers had no room for this note
};

}  // namespace korvan
