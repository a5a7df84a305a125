#include "receiver/pseudo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace korvan::receiver {
namespace {

#ifdef TIOCGEXCL
bool marked_exclusive(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
  int exclusive = 0;
  ioctl(fd, TIOCGEXCL, &exclusive);
  close(fd);
  return exclusive != 0;
}

TEST(PseudoTerminal, ClearsTheExclusiveMarkOfAHostThatIsGone) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok()) << terminal.error();

  // A live host: locked and marked. The mark stays.
  const int host = open(terminal.device_path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(flock(host, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(ioctl(host, TIOCEXCL), 0);
  terminal.release_stale_exclusive();
  EXPECT_TRUE(marked_exclusive(terminal.device_path()));

  // The host ends without unmarking: its lock goes, the mark stays behind.
  close(host);
  EXPECT_TRUE(marked_exclusive(terminal.device_path()));
  terminal.release_stale_exclusive();
  EXPECT_FALSE(marked_exclusive(terminal.device_path()));
}
#endif

}  // namespace
}  // namespace korvan::receiver
