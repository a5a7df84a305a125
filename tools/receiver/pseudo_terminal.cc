#include "receiver/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvan::receiver {
namespace {

bool make_raw(int fd) {
  termios line{};
  if (tcgetattr(fd, &line) != 0) return false;
  cfmakeraw(&line);
  line.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS | PARENB);
  line.c_cflag |= CLOCAL | CREAD;
  line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  cfsetispeed(&line, B115200);
  cfsetospeed(&line, B115200);
  return tcsetattr(fd, TCSANOW, &line) == 0;
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) {
    error_ = std::string("posix_openpt: ") + std::strerror(errno);
    return;
  }
  char name[256];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    error_ = std::string("pseudo-terminal setup: ") + std::strerror(errno);
    close(master);
    return;
  }
  // The slave side starts cooked, with echo; until the host sets its own
  // line settings nothing may be echoed or translated.
  const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0 || !make_raw(slave) || !make_raw(master)) {
    error_ = std::string("raw mode: ") + std::strerror(errno);
    if (slave >= 0) close(slave);
    close(master);
    return;
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  master_ = master;
  slave_ = slave;
  device_path_ = name;
}

void PseudoTerminal::release_stale_exclusive() {
#ifdef TIOCGEXCL
  int exclusive = 0;
  if (slave_ < 0 || ioctl(slave_, TIOCGEXCL, &exclusive) != 0 || exclusive == 0) return;
  // The host takes its lock before it marks the line and unmarks it before
  // it lets the lock go, so a mark without a lock has no live owner.
  if (flock(slave_, LOCK_EX | LOCK_NB) != 0) return;
  ioctl(slave_, TIOCNXCL);
  flock(slave_, LOCK_UN);
#endif
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

}  // namespace korvan::receiver
