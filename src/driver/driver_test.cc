/*
 * Checks two parts of the driver that need neither a guide file nor a serial port: how the program
 * folder is cut from the program's path, and how run_korvan turns an escaped exception into an
 * exit status and a message. The failures are injected through the list_ports hook of
 * DriverEnvironment.
 */
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace korvan {
namespace {

// A forward slash does not end the folder: ./build/korvan gives an empty one, and a:b\c/korvan is
// cut behind the backslash.
TEST(Driver, ProgramFolderEndsAtTheLastColonOrBackslash) {
  struct {
    const char* program_path;
    const char* folder;
  } cases[] = {
      {"C:\\tools\\korvan.exe", "C:\\tools\\"},
      {"C:korvan", "C:"},
      {"korvan", ""},
      {"./build/korvan", ""},
      {"\\\\server\\share\\korvan", "\\\\server\\share\\"},
      {"a:b\\c/korvan", "a:b\\"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(program_dir_of(c.program_path), c.folder) << c.program_path;
}

// Whatever escapes the run ends it with status 1 and a German message on
// standard error, never with an abort.
TEST(Driver, AFailureThatEscapesTheRunEndsItWithStatusOne) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    std::string message;
  };
  // std::bad_alloc is itself a std::exception, so the first case also fails if its handler is
  // moved behind the general one. The thrown int reaches only the catch-all, hence no text in
  // brackets.
  const Case cases[] = {
      {"memory", [] { throw std::bad_alloc(); },
       "Fehler: korvan bricht ab, der Arbeitsspeicher reicht nicht; ein vorhandenes Abbild bleibt "
       "unver\xE4ndert.\n"},
      {"an exception", [] { throw std::runtime_error("kaputt"); },
       "Fehler: korvan bricht ab, ein unerwarteter Fehler trat auf (kaputt); ein vorhandenes Abbild bleibt "
       "unver\xE4ndert.\n"},
      {"anything", [] { throw 7; },
       "Fehler: korvan bricht ab, ein unerwarteter Fehler trat auf; ein vorhandenes Abbild bleibt "
       "unver\xE4ndert.\n"},
  };
  for (const Case& c : cases) {
    CaptureConsole console;
    FixedClock clock(CalendarDate{2003, 10, 13});
    DriverEnvironment environment{console, clock, [](int, std::string*) { return nullptr; }};
    environment.list_ports = [&]() -> std::vector<SerialPortEntry> {
      c.fail();
      return {};
    };
    EXPECT_EQ(run_korvan({"korvan", "--list-ports"}, environment), kExitFailed) << c.what;
    EXPECT_EQ(console.err_text, c.message) << c.what;
    // The hook throws while the listing is still being built, before anything is printed.
    EXPECT_EQ(console.out_text, "") << c.what;
  }
}

}  // namespace
}  // namespace korvan
