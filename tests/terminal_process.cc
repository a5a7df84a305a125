/*
 * Starts a child process whose standard error, and on request standard output, is the slave side
 * of a new pseudo-terminal, and collects what it writes. The parent reads the master side and a
 * pipe in one poll loop until both have ended, and only then reaps the child, so a full buffer
 * cannot block the child for good. The same loop sends the optional signal.
 */
#include "terminal_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace korvan::testing {

TerminalResult run_on_terminal(const std::vector<std::string>& argv, const ProcessOptions& options,
                               bool out_on_terminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no pseudo-terminal");
  const std::string slave_path = ptsname(master);
  const int slave = open(slave_path.c_str(), O_RDWR | O_NOCTTY);
  // Raw: the bytes arrive as written, line feeds not turned into CR LF.
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  int out_pipe[2];
  if (slave < 0 || pipe(out_pipe) != 0) throw std::runtime_error("no pipe");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // With out_on_terminal nothing is attached to the pipe's write end, so the pipe reports end of
  // file at once and `out` stays empty.
  posix_spawn_file_actions_adddup2(&actions, out_on_terminal ? slave : out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  for (int fd : {master, slave, out_pipe[0], out_pipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  if (!options.working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.working_dir.c_str());

  std::vector<std::string> env_strings = child_environment(options);
  std::vector<char*> env;
  // These pointers refer into env_strings, which must stay unchanged until the spawn.
  for (auto& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own copies of the write ends must go, or the reads below would never see the end
  // of the output.
  close(slave);
  close(out_pipe[1]);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);

  TerminalResult result;
  bool terminal_open = true, out_open = true;
  bool signalled = false;
  while (terminal_open || out_open) {
    pollfd fds[2];
    int n = 0;
    if (terminal_open) fds[n++] = {master, POLLIN, 0};
    if (out_open) fds[n++] = {out_pipe[0], POLLIN, 0};
    const bool watching = options.signal_when && !signalled;
    if (watching && options.signal_when()) {
      kill(pid, options.signal_number);
      signalled = true;
    }
    // While the signal is pending, poll wakes every 5 ms to ask signal_when again, even if the
    // child is silent; afterwards it blocks until there is output.
    if (poll(fds, static_cast<nfds_t>(n), watching ? 5 : -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      // A hang-up counts as well as data: the read then yields what is left or the end.
      if (fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      const bool is_terminal = fds[i].fd == master;
      // The terminal reports EIO once the last writer closed it.
      if (got <= 0) {
        (is_terminal ? terminal_open : out_open) = false;
      } else {
        (is_terminal ? result.terminal : result.out).append(buffer, static_cast<size_t>(got));
      }
    }
  }
  close(master);
  close(out_pipe[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal gives -1; 130 appears only if it exits with that status itself.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace korvan::testing
