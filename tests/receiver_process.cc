/*
 * Starts the receiver with pipes on its standard input and output, waits for the line that names
 * its device, then keeps only the write end of the input. Closing that end is the signal to
 * finish, after which stop() collects the exit status.
 */
#include "receiver_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "run_process.h"

extern char** environ;

namespace korvan::testing {
namespace {

// Waits up to five seconds for the first line the receiver prints.
std::string read_first_line(int fd) {
  std::string line;
  while (line.find('\n') == std::string::npos) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, 5000) <= 0) return {};
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return {};
    line.append(buffer, static_cast<std::size_t>(got));
  }
  return line.substr(0, line.find('\n'));
}

}  // namespace

ReceiverProcess::ReceiverProcess(const std::vector<std::string>& options) {
  int input[2], output[2];
  // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
  // open and never see its end. The copies made by dup2 do not inherit the flag.
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  // The time limit only guards against a test that never ends it.
  std::vector<std::string> argv = {receiver_path(), "--end-on-eof", "--timeout", "120"};
  argv.insert(argv.end(), options.begin(), options.end());
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  // With this copy left open, a receiver that dies early would not show up as end of output.
  close(output[1]);
  input_ = input[1];
  if (spawned != 0) {
    close(output[0]);
    return;
  }
  pid_ = pid;
  device_ = read_first_line(output[0]);
  close(output[0]);
}

ReceiverProcess::~ReceiverProcess() { stop(); }

int ReceiverProcess::stop() {
  if (input_ >= 0) {
    // This has to come before waitpid, or the wait would last until the receiver's own time limit.
    close(input_);
    input_ = -1;
  }
  if (pid_ > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
  }
  return status_;
}

}  // namespace korvan::testing
