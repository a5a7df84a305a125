/*
 * Starts a child with all three standard streams on pipes and serves them from one poll loop, so
 * that neither side blocks on a full pipe. The loop also sends the signals a test asks for, and
 * ends when both outputs have closed; only then is the exit status collected. The folder class
 * gives such runs a place for their files.
 */
#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace korvan::testing {

std::vector<std::string> child_environment(const ProcessOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    bool replaced = false;
    for (const auto& [name, value] : options.env) {
      // The "=" belongs to the comparison, so that TZ replaces "TZ=..." but leaves "TZDIR=..."
      // alone.
      if (entry.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    }
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : options.env) env.push_back(name + "=" + value);
  return env;
}

namespace {

// Writes into the pipe until it takes no more byte; returns how many it took.
std::size_t fill_pipe(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const char chunk[4096] = {};
  std::size_t filled = 0;
  // A non-blocking write this small is taken whole or not at all, so the large chunks can stop
  // with some room left; single bytes then use it up.
  for (std::size_t size : {sizeof chunk, std::size_t{1}}) {
    for (ssize_t w; (w = write(fd, chunk, size)) > 0;) filled += static_cast<std::size_t>(w);
  }
  // The child shares this file status through its copy of the descriptor. Left non-blocking, its
  // write to the full pipe would fail instead of waiting.
  fcntl(fd, F_SETFL, flags);
  return filled;
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || pipe(in_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const std::size_t filler = options.error_stalled ? fill_pipe(err_pipe[1]) : 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // The child must not keep the original ends: holding the write end of its own input, it would
  // never see that input end.
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  // The child starts in the requested folder; changing the test's own
  // folder around the spawn would race other threads.
  if (!options.working_dir.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.working_dir.c_str());
  }

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // Changes only the name the child sees; the file to start is still taken from argv[0] in the
  // spawn call.
  if (!options.program_word.empty()) args[0] = const_cast<char*>(options.program_word.c_str());
  args.push_back(nullptr);
  // The pointers in env lead into these strings, so they must live until the spawn is done.
  std::vector<std::string> env_strings = child_environment(options);
  std::vector<char*> env;
  for (auto& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in_pipe[0]);
  close(out_pipe[1]);
  // The parent gives up its write ends, since read reports the end of output only when no writer
  // is left.
  close(err_pipe[1]);
  if (rc != 0) {
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }

  ProcessResult result;
  size_t input_written = 0;
  int in_fd = in_pipe[1];
  if (options.input.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    // A blocking write of a large input could wait for a child that itself waits for its output to
    // be read.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  bool out_open = true, err_open = true;
  if (options.output_closed) {
    close(out_pipe[0]);
    out_open = false;
  }
  bool signalled = false;
  std::size_t filler_left = filler;
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out_pipe[0], POLLIN, 0};
    // Until the signal is sent, standard error is not read, which keeps the pipe full.
    if (err_open && (!options.error_stalled || signalled)) fds[n++] = {err_pipe[0], POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    // Fixed before the signal goes out, so the poll of that turn still returns after 5 ms and the
    // next turn can add standard error. Without a condition to watch, poll waits without limit.
    const bool watching = options.signal_when && !signalled;
    if (watching && options.signal_when()) {
      kill(pid, options.signal_number);
      if (options.second_signal_number != 0) kill(pid, options.second_signal_number);
      signalled = true;
    }
    if (poll(fds, static_cast<nfds_t>(n), watching ? 5 : -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        ssize_t w = write(in_fd, options.input.data() + input_written, options.input.size() - input_written);
        if (w > 0) input_written += static_cast<size_t>(w);
        if (w < 0 || input_written == options.input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buffer[65536];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      bool is_out = fds[i].fd == out_pipe[0];
      if (got <= 0) {
        (is_out ? out_open : err_open) = false;
        continue;
      }
      std::size_t skip = 0;
      if (!is_out) {
        // Drops the filler, which comes out ahead of the child's text: with 100 bytes of it left
        // and 130 read, the first 100 are skipped and 30 kept.
        skip = std::min(filler_left, static_cast<std::size_t>(got));
        filler_left -= skip;
      }
      (is_out ? result.out : result.err).append(buffer + skip, static_cast<size_t>(got) - skip);
    }
  }
  if (in_fd >= 0) close(in_fd);
  // When output_closed is set this end was closed before the loop, and its number may by now
  // belong to another file.
  if (!options.output_closed) close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status and gives -1.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string korvan_path() { return KORVAN_EXE; }
std::string receiver_path() { return KORVAN_RECEIVER_EXE; }
std::string inspect_path() { return KORVAN_INSPECT_EXE; }
std::string channels_path() { return KORVAN_CHANNELS_EXE; }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvan-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of the statement, so the bytes are written out before a
  // child is started.
  std::ofstream(file(name), std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string; use exists() to tell it from an empty
// file.
std::string TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

}  // namespace korvan::testing
