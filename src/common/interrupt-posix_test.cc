#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/interrupt.h"

namespace korvan {
namespace {

// Standard error of the child, byte for byte (a plain string would be a
// regular expression).
testing::Matcher<const std::string&> exactly(const std::string& text) {
  return testing::Matcher<const std::string&>(text);
}

std::string scratch_file(const std::string& name) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            (name + "-" + std::to_string(getpid()))).string();
  std::ofstream(path) << "temporary";
  return path;
}

TEST(InterruptDeathTest, SignalEndsAtOnceRemovingTheRegisteredFile) {
  const std::string path = scratch_file("korvan-interrupt-remove");
  EXPECT_EXIT(
      {
        install_interrupt_handlers();
        RemoveOnInterrupt removal(path);
        raise(SIGTERM);
        std::_Exit(0);
      },
      testing::ExitedWithCode(kInterruptedExitStatus), "");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(InterruptDeathTest, RemovalEndsWithItsScope) {
  const std::string path = scratch_file("korvan-interrupt-keep");
  EXPECT_EXIT(
      {
        install_interrupt_handlers();
        { RemoveOnInterrupt removal(path); }
        raise(SIGHUP);
        std::_Exit(0);
      },
      testing::ExitedWithCode(kInterruptedExitStatus), "");
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove(path);
}

TEST(InterruptDeathTest, DeferredFirstSignalIsARequestAndTheSecondEndsAtOnce) {
  EXPECT_EXIT(
      {
        install_interrupt_handlers();
        DeferredInterrupts deferred;
        if (interrupt_requested()) std::_Exit(3);
        raise(SIGINT);
        if (!interrupt_requested()) std::_Exit(4);
        raise(SIGINT);
        std::_Exit(0);
      },
      testing::ExitedWithCode(kInterruptedExitStatus), "");
}

// Armed notes go to standard error in the order of their making, each
// on a line of its own; a disarmed one, or one whose file is still there,
// says nothing. The check comes before the removal, which would make the
// file gone.
TEST(InterruptDeathTest, ImmediateEndWritesTheArmedNotes) {
  const std::string present = scratch_file("korvan-interrupt-note");
  const std::string gone = present + "-gone";
  using Notes = NoteOnInterrupt[3];
  struct {
    const char* name;
    void (*arm)(Notes& notes, const std::string& present, const std::string& gone);
    const char* err;
  } cases[] = {
      {"none armed", [](Notes&, const std::string&, const std::string&) {}, ""},
      {"two in order",
       [](Notes& notes, const std::string&, const std::string&) {
         notes[2].arm("Dritte");
         notes[0].arm("Erste");
       },
       "\nErste\nDritte\n"},
      {"disarmed",
       [](Notes& notes, const std::string&, const std::string&) {
         notes[1].arm("Zweite");
         notes[1].disarm();
       },
       ""},
      {"file still there",
       [](Notes& notes, const std::string& there, const std::string&) { notes[0].arm_once_gone("Erste", there); },
       ""},
      {"file gone",
       [](Notes& notes, const std::string&, const std::string& away) { notes[0].arm_once_gone("Erste", away); },
       "\nErste\n"},
      {"rearmed without its file",
       [](Notes& notes, const std::string& there, const std::string&) {
         notes[0].arm_once_gone("Erste", there);
         notes[0].arm("Erste");
       },
       "\nErste\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          install_interrupt_handlers();
          Notes notes;
          c.arm(notes, present, gone);
          // Removed only after the notes looked at their files.
          RemoveOnInterrupt removal(present);
          raise(SIGINT);
          std::_Exit(0);
        },
        testing::ExitedWithCode(kInterruptedExitStatus), exactly(c.err))
        << c.name;
    EXPECT_FALSE(std::filesystem::exists(present)) << c.name;
    // The next child needs it back.
    scratch_file("korvan-interrupt-note");
  }
  std::filesystem::remove(present);
}

// A note counts only at an immediate end: the first signal of a deferred
// run is a request and writes nothing.
TEST(InterruptDeathTest, NotesWaitForTheSecondSignal) {
  EXPECT_EXIT(
      {
        install_interrupt_handlers();
        NoteOnInterrupt note;
        note.arm("Kennung gesendet");
        DeferredInterrupts deferred;
        raise(SIGINT);
        if (!interrupt_requested()) std::_Exit(4);
        std::fputs("erster Abbruch\n", stderr);
        raise(SIGTERM);
        std::_Exit(0);
      },
      testing::ExitedWithCode(kInterruptedExitStatus), exactly("erster Abbruch\n\nKennung gesendet\n"));
}

TEST(InterruptDeathTest, ClosedPipeDoesNotEndTheProcess) {
  EXPECT_EXIT(
      {
        install_interrupt_handlers();
        int ends[2];
        if (pipe(ends) != 0) std::_Exit(3);
        close(ends[0]);
        const char byte = 'x';
        const bool lost = write(ends[1], &byte, 1) < 0;
        std::_Exit(lost ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

// A helper thread leaves the signals to the thread that does the work,
// which alone knows what to write and remove.
TEST(Interrupt, AHelperThreadLeavesTheSignalsToTheOthers) {
  int blocked = -1;
  std::thread helper([&] {
    keep_interrupts_off_this_thread();
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    blocked = sigismember(&mask, SIGINT) + sigismember(&mask, SIGTERM) + sigismember(&mask, SIGHUP);
  });
  helper.join();
  EXPECT_EQ(blocked, 3);
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGINT), 0);
}

}  // namespace
}  // namespace korvan
