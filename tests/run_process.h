#pragma once
// Runs a built executable as a child process, for whole-process tests:
// standard output and error are kept byte for byte, with the exit status.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvan::testing {

struct ProcessResult {
  int exit_status = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string working_dir;  // empty: the test's own
  // Variables added to (or replacing in) the test's environment.
  std::vector<std::pair<std::string, std::string>> env;
  // Bytes given on standard input (closed afterwards).
  std::string input;
  // The program word the child sees as argv[0], when not the executable's path.
  std::string program_word;
  // Asked every few milliseconds while the child runs; once it returns
  // true, the child gets `signal_number`, once.
  std::function<bool()> signal_when;
  // Standard output goes into a pipe whose reading end is already closed.
  bool output_closed = false;
  int signal_number = 2;  // SIGINT
  // When not 0, sent right behind the first: of another number, since two
  // signals of one number may arrive as one.
  int second_signal_number = 0;
  // Standard error goes into a pipe that stays full until the signal has
  // been sent, so that the child's first text there waits; the bytes that
  // filled it are not kept.
  bool error_stalled = false;
};

// The test's environment with the variables of `options` added or replaced,
// as "NAME=value" entries.
std::vector<std::string> child_environment(const ProcessOptions& options);

// argv[0] is the executable's path; it is passed to the child as typed.
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Paths of the executables under test, set by the build.
std::string korvan_path();
std::string receiver_path();
std::string inspect_path();
std::string channels_path();

// A fresh empty folder below the system's temporary folder, removed when the
// object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace korvan::testing
