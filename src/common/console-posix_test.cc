#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/console.h"
#include "common/interrupt.h"

namespace korvan {
namespace {

// A file that both standard streams of a death test's child write to, as
// with `2>&1`.
class SharedOutputFile {
 public:
  SharedOutputFile()
      : path_((std::filesystem::temp_directory_path() / ("korvan-console-" + std::to_string(getpid()))).string()) {}
  ~SharedOutputFile() { std::filesystem::remove(path_); }
  // In the child: both streams into the file.
  void take_both_streams() const {
    const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0 || dup2(file, STDOUT_FILENO) < 0 || dup2(file, STDERR_FILENO) < 0) std::_Exit(3);
  }
  off_t size() const {
    struct stat info {};
    return stat(path_.c_str(), &info) == 0 ? info.st_size : -1;
  }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// Held-back output keeps its place before standard error's texts, also
// past the room of the buffer, and the rest comes when gathering ends.
TEST(ConsoleDeathTest, GatheredOutputKeepsTheOrderOfBothStreams) {
  SharedOutputFile file;
  const std::string long_text(48 * 1024, 'l');
  EXPECT_EXIT(
      {
        file.take_both_streams();
        StdConsole console;
        {
          GatheredOutput gathered(console);
          console.out("1");
          if (file.size() != 0) std::_Exit(4);  // held back
          console.err("2");
          console.print("%d", 3);
          console.out(long_text);
          console.out(long_text);
          console.err("4");
          console.out("5");
        }
        if (file.size() != static_cast<off_t>(5 + 2 * long_text.size())) std::_Exit(5);
        console.out("6");
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(file.read(), "123" + long_text + long_text + "456");
}

// A signal that ends the run at once writes what is held back first.
TEST(ConsoleDeathTest, SignalWritesTheHeldBackOutput) {
  SharedOutputFile file;
  EXPECT_EXIT(
      {
        file.take_both_streams();
        install_interrupt_handlers();
        StdConsole console;
        GatheredOutput gathered(console);
        console.out("\nheute=CEBD");
        console.err("Hinweis\n");
        console.out("\rKonvertiere... 1");
        console.out("\rKonvertiere... 2");
        raise(SIGINT);
        std::_Exit(0);
      },
      testing::ExitedWithCode(kInterruptedExitStatus), "");
  EXPECT_EQ(file.read(), "\nheute=CEBDHinweis\n\rKonvertiere... 1\rKonvertiere... 2");
}

}  // namespace
}  // namespace korvan
