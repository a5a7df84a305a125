// korvan-cpu-time: runs a command and appends what it cost to a file, as
// "WALL USER SYSTEM" in microseconds: the wall time from its start to its
// end and the processor time the system charged to it (getrusage of the
// child), so that a benchmark can time short runs to the microsecond. The
// command keeps the standard streams; the exit status is the command's.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

long long microseconds(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; }

long long now_microseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: korvan-cpu-time FILE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "a");
  if (out == nullptr) {
    std::fprintf(stderr, "korvan-cpu-time: cannot open %s\n", argv[1]);
    return 2;
  }
  const long long start = now_microseconds();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("korvan-cpu-time: fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t waited;
  while ((waited = wait4(child, &status, 0, &usage)) < 0 && errno == EINTR) {
  }
  const long long wall = now_microseconds() - start;
  if (waited < 0) {
    std::perror("korvan-cpu-time: wait");
    return 2;
  }
  std::fprintf(out, "%lld %lld %lld\n", wall, microseconds(usage.ru_utime), microseconds(usage.ru_stime));
  if (std::fclose(out) != 0) return 2;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
