#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/interrupt.h"

namespace korvan {
namespace {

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

}  // namespace
}  // namespace korvan
