// Console control handler. Windows calls it on a thread of its own.

#include <windows.h>

#include <cstddef>

#include "common/interrupt.h"
#include "common/interrupt_state.h"

namespace korvan {
namespace {

void write_to_error(const char* bytes, std::size_t length) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(error, bytes, static_cast<DWORD>(length), &written, nullptr);
}

// Anything but a plain "no such file" counts as there: a note is only
// ever written on proof.
bool file_exists(const char* path) {
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

[[noreturn]] void end_now() {
  if (void (*first)() = interrupt_state::before_immediate_end.load()) first();
  // Before the removal, which would make the file of a note gone; lines
  // end as the C runtime's text mode ends them.
  interrupt_state::write_notes(write_to_error, file_exists, "\r\n");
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

// Windows calls the console handler on a thread of its own anyway.
void keep_interrupts_off_this_thread() {}

}  // namespace korvan
