// The termios layer over a pseudo-terminal: the test holds the master side
// and, to look at the line settings, a descriptor of its own on the slave.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "link/serial_port.h"

namespace korvan {
namespace {

// Checks on a pseudo-terminal that open_serial_device() replaces whatever line settings it finds,
// carries bytes unaltered both ways, holds the device exclusively and explains a refusal. A test
// builds a PseudoTerminal, asserts ok() before using it, then opens slave_path() as the port under
// test. Bytes cross between that port and master(), while slave() shows the settings the port
// made. The terminal is declared before the port, so the port closes first.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave cannot be opened until both calls succeed; an early return leaves slave_ at -1,
    // which ok() reports.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_path_ = ptsname(master_);
    slave_ = open(slave_path_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  const std::string& slave_path() const { return slave_path_; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  // Reads what the port wrote, waiting up to a second for `count` bytes.
  std::string read_master(std::size_t count) const {
    std::string got;
    // One read may bring only part of the bytes, so the loop collects chunks, each with its own
    // one-second wait. Silence or an error returns what came so far, and the caller's comparison
    // fails instead of hanging.
    while (got.size() < count) {
      pollfd readable{master_, POLLIN, 0};
      if (poll(&readable, 1, 1000) <= 0) break;
      char buffer[256];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
};

TEST(PosixSerialPort, SetsEveryLineSettingWhateverWasThere) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  termios messy{};
  ASSERT_EQ(tcgetattr(pty.slave(), &messy), 0);
  messy.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | CREAD;
  messy.c_iflag = IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP | INPCK;
  messy.c_oflag = OPOST | ONLCR;
  messy.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  messy.c_cc[VMIN] = 1;
  messy.c_cc[VTIME] = 5;
  // Set after c_cflag, which holds the speed bits on Linux: assigning the flags later would wipe
  // them.
  cfsetispeed(&messy, B9600);
  cfsetospeed(&messy, B9600);
  ASSERT_EQ(tcsetattr(pty.slave(), TCSANOW, &messy), 0);

  std::string reason;
  auto port = open_serial_device(pty.slave_path(), &reason);
  ASSERT_NE(port, nullptr) << reason;

  termios line{};
  // Settings belong to the terminal, not to a descriptor, so this one sees what the port set
  // through its own.
  ASSERT_EQ(tcgetattr(pty.slave(), &line), 0);
  EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS), tcflag_t{CS8});
  EXPECT_EQ(line.c_cflag & (CREAD | CLOCAL), tcflag_t{CREAD | CLOCAL});
  EXPECT_EQ(line.c_iflag, 0u);
  EXPECT_EQ(line.c_oflag, 0u);
  EXPECT_EQ(line.c_lflag, 0u);
  EXPECT_EQ(line.c_cc[VMIN], 0);
  EXPECT_EQ(line.c_cc[VTIME], 0);
  EXPECT_EQ(cfgetispeed(&line), speed_t{B115200});
  EXPECT_EQ(cfgetospeed(&line), speed_t{B115200});
}

TEST(PosixSerialPort, CarriesEveryByteValueUnchanged) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  auto port = open_serial_device(pty.slave_path(), nullptr);
  ASSERT_NE(port, nullptr);

  std::uint8_t nothing[8];
  EXPECT_EQ(port->take_arrived(nothing), 0u);  // returns at once when nothing arrived

  // The explicit length keeps the leading zero byte, which would otherwise end the string. The
  // others are bytes a cooked line alters or swallows: ICRNL turns \r into \n, IXON consumes 0x11
  // and 0x13, ISTRIP makes 0xff 0x7f.
  const std::string sent("\x00\r\n\x1b\x11\x13\xff", 7);
  for (char c : sent) port->write_byte(static_cast<std::uint8_t>(c));
  EXPECT_EQ(pty.read_master(sent.size()), sent);

  ASSERT_EQ(write(pty.master(), sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  std::string received;
  std::uint8_t buffer[64];
  // take_arrived() never waits, so this retries for about half a second (100 times 5 ms).
  for (int polls = 0; polls < 100 && received.size() < sent.size(); ++polls) {
    port->pause_ms(5);
    received.append(reinterpret_cast<char*>(buffer), port->take_arrived(buffer));
  }
  EXPECT_EQ(received, sent);
}

TEST(PosixSerialPort, HeldAgainstASecondOpenUntilClosed) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  auto first = open_serial_device(pty.slave_path(), nullptr);
  ASSERT_NE(first, nullptr);

  std::string reason;
  // The terminal's own slave descriptor did not hinder the first open; only the port's hold
  // refuses this one, even within one process.
  EXPECT_EQ(open_serial_device(pty.slave_path(), &reason), nullptr);
  EXPECT_EQ(reason, pty.slave_path() + " wird von einem anderen Programm benutzt");

  first.reset();
  EXPECT_NE(open_serial_device(pty.slave_path(), &reason), nullptr) << reason;
}

TEST(PosixSerialPort, ReasonsWhenItCannotOpen) {
  struct {
    std::string device;
    std::string reason;
  } cases[] = {
      {"/nonexistent/ttyS9", "Ger\xE4t /nonexistent/ttyS9 nicht vorhanden"},
      {"/dev/null", "/dev/null ist keine serielle Schnittstelle"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(open_serial_device(c.device, &reason), nullptr);
    EXPECT_EQ(reason, c.reason);
  }

  std::string reason;
  EXPECT_EQ(system_port_opener()(-7, &reason), nullptr);
  EXPECT_EQ(reason, "COM-7 bezeichnet kein Ger\xE4t (KORVAN_COM-7 setzen)");
}

}  // namespace
}  // namespace korvan
