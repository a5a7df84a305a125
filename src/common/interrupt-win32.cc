// Console control handler. Windows calls it on a thread of its own.

#include <windows.h>

#include "common/interrupt.h"
#include "common/interrupt_state.h"

namespace korvan {
namespace {

[[noreturn]] void end_now() {
  if (void (*first)() = interrupt_state::before_immediate_end.load()) first();
  if (const char* path = interrupt_state::removal_path.load()) DeleteFileA(path);
  // Not ExitProcess: the main thread may hold locks that exit code needs.
  TerminateProcess(GetCurrentProcess(), kInterruptedExitStatus);
  for (;;) Sleep(INFINITE);
}

BOOL WINAPI on_console_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      if (interrupt_state::must_end_now()) end_now();
      // The system ends the process as soon as a close handler returns;
      // keep it alive while the main thread reaches its safe point and
      // exits (the system allows a few seconds).
      if (event == CTRL_CLOSE_EVENT) {
        for (;;) Sleep(INFINITE);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void install_interrupt_handlers() { SetConsoleCtrlHandler(on_console_control, TRUE); }

}  // namespace korvan
