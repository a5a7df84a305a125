#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/interrupt.h"
#include "image/file_replace.h"
#include "common/new_file.h"

namespace korvan {
namespace {

// Standard error of the child, byte for byte (a plain string would be a
// regular expression).
testing::Matcher<const std::string&> exactly(const std::string& text) {
  return testing::Matcher<const std::string&>(text);
}

TEST(FileReplacePosix, ProcessExists) {
  EXPECT_TRUE(process_exists(current_process_id()));
  EXPECT_TRUE(process_exists(1));  // init: another user's process is there too
  // A child that has ended and been waited for is no process any more.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(process_exists(static_cast<unsigned long>(child)));
}

// From the rename on, a signal that ends the run says the new file is in
// place; a replacement that failed arms nothing.
TEST(FileReplacePosixDeathTest, NoteOnceTheFileIsReplaced) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("korvan-replace-note-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::uint8_t bytes[] = {'I', 'n', 'f', 'o'};
  const ByteRange whole[] = {{bytes, sizeof bytes}};
  struct {
    const char* name;
    std::string path;
    const char* err;
  } cases[] = {
      {"replaced", (dir / "filminfo.bin").string(), "\nNeues Abbild steht\n"},
      {"folder missing", (dir / "fehlt" / "filminfo.bin").string(), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          install_interrupt_handlers();
          NoteOnInterrupt note;
          replace_file(c.path, whole, ReplacementNote{&note, "Neues Abbild steht"});
          raise(SIGINT);
          std::_Exit(0);
        },
        testing::ExitedWithCode(kInterruptedExitStatus), exactly(c.err))
        << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korvan
