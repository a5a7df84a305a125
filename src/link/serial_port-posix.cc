// Serial ports through termios. Every line setting is set explicitly: the
// device may come with any settings a previous program left behind.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "link/port_device.h"
#include "link/serial_port.h"

namespace korvan {
namespace {

class PosixSerialPort final : public SerialPort {
 public:
  explicit PosixSerialPort(int fd) : fd_(fd) {}
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  ~PosixSerialPort() override {
    tcflush(fd_, TCIOFLUSH);
    if (exclusive_) ioctl(fd_, TIOCNXCL);
    close(fd_);  // also gives up the advisory lock
  }

  // The descriptor is non-blocking so that a port that takes no output
  // (a stalled adapter, an emulator that stopped reading) cannot hang the
  // upload: the byte gets kWriteTimeoutMs, then it is dropped.
  void write_byte(std::uint8_t byte) override {
    ssize_t written = write_once(byte);
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A signal that only asks the upload to stop must not drop a byte
      // in the middle of a command: the wait goes on for its full time.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd writable{fd_, POLLOUT, 0};
        const int ready = poll(&writable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready > 0) {
          written = write_once(byte);
          if (written >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
        } else if (ready == 0 || errno != EINTR) {
          break;
        }
      }
    }
    if (written == 1) wait_until_sent();
  }

  std::size_t take_arrived(std::span<std::uint8_t> buffer) override {
    if (buffer.empty()) return 0;
    ssize_t got;
    do {
      got = read(fd_, buffer.data(), buffer.size());
    } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

  void pause_ms(int milliseconds) override {
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }

  void set_exclusive() { exclusive_ = true; }

 private:
  // Returns once the byte has left the transmitter. 8250-type UARTs report
  // "transmitter empty" in their line status; polling it in short steps
  // avoids tcdrain's sleeps of whole timer ticks per byte there, which
  // would make a byte cost milliseconds instead of 87 microseconds. Ports
  // without that status (USB adapters, pseudo-terminals) use tcdrain.
  void wait_until_sent() {
#if defined(TIOCSERGETLSR) && defined(TIOCSER_TEMT)
    if (line_status_known_) {
      const timespec step{0, 20000};
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
      for (;;) {
        unsigned int status = 0;
        if (ioctl(fd_, TIOCSERGETLSR, &status) != 0) {
          line_status_known_ = false;
          break;
        }
        if ((status & TIOCSER_TEMT) != 0 || std::chrono::steady_clock::now() > deadline) return;
        nanosleep(&step, nullptr);
      }
    }
#endif
    while (tcdrain(fd_) != 0 && errno == EINTR) {
    }
  }

  ssize_t write_once(std::uint8_t byte) {
    ssize_t written;
    do {
      written = write(fd_, &byte, 1);
    } while (written < 0 && errno == EINTR);
    return written;
  }

  int fd_;
  bool exclusive_ = false;
  bool line_status_known_ = true;  // until the port refuses TIOCSERGETLSR
};

// The group a user must join to use the device; dialout on most systems.
std::string device_group(const std::string& device) {
  struct stat info {};
  if (stat(device.c_str(), &info) == 0 && info.st_gid != 0) {
    group entry{};
    group* found = nullptr;
    char names[4096];
    if (getgrgid_r(info.st_gid, &entry, names, sizeof names, &found) == 0 && found != nullptr) {
      return found->gr_name;
    }
  }
  return "dialout";
}

std::string open_failure(const std::string& device, int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
      return "Ger\xE4t " + device + " nicht vorhanden";
    case EACCES:
    case EPERM:
      return "Keine Berechtigung f\xFCr " + device + " (Benutzer muss in der Gruppe " +
             device_group(device) + " sein)";
    case EBUSY:
      return device + " wird von einem anderen Programm benutzt";
    default:
      return device + " kann nicht ge\xF6" "ffnet werden (" + std::strerror(error) + ")";
  }
}

// Raw 8-bit bytes at BAUD_RATE, 8N1, no flow control, no character
// processing, reads that return at once with what has arrived.
bool configure_line(int fd) {
  termios line{};
  if (tcgetattr(fd, &line) != 0) return false;
  line.c_iflag = 0;  // no IXON/IXOFF/IXANY, no CR/NL mapping, no parity marks
  line.c_oflag = 0;  // no output processing
  line.c_lflag = 0;  // no canonical mode, echo or signals
  // One stop bit, no parity, no RTS/CTS; HUPCL keeps the modem lines
  // inactive after the port is closed.
  line.c_cflag = CS8 | CREAD | CLOCAL | HUPCL;
  std::memset(line.c_cc, 0, sizeof line.c_cc);
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  if (cfsetispeed(&line, B115200) != 0 || cfsetospeed(&line, B115200) != 0) return false;
  if (tcsetattr(fd, TCSANOW, &line) != 0) return false;

  // tcsetattr succeeds when any part was applied; check what matters.
  termios applied{};
  if (tcgetattr(fd, &applied) != 0) return false;
  const tcflag_t frame = CSIZE | PARENB | CSTOPB | CRTSCTS;
  return (applied.c_cflag & frame) == CS8 && cfgetispeed(&applied) == B115200 &&
         cfgetospeed(&applied) == B115200 && (applied.c_iflag & (IXON | IXOFF | IXANY)) == 0 &&
         (applied.c_lflag & ICANON) == 0;
}

}  // namespace

std::unique_ptr<SerialPort> open_serial_device(const std::string& device, std::string* reason) {
  auto fail = [reason](std::string text) {
    if (reason != nullptr) *reason = std::move(text);
    return nullptr;
  };

  // Non-blocking open: a port without carrier must not wait for one.
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(open_failure(device, errno));
  auto port = std::make_unique<PosixSerialPort>(fd);

  if (!isatty(fd)) return fail(device + " ist keine serielle Schnittstelle");

  // TIOCEXCL keeps other programs out but not one run as root; the lock,
  // which ends with the process that holds it, keeps out a second instance
  // of this program and other programs that lock the device.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    return fail(device + " wird von einem anderen Programm benutzt");
  }
  if (ioctl(fd, TIOCEXCL) == 0) port->set_exclusive();

  if (!configure_line(fd)) {
    return fail(device + " l\xE4sst sich nicht auf 115200 Baud 8N1 einstellen");
  }
  // Devices without modem lines (pseudo-terminals, some USB adapters)
  // refuse this; the line works without it.
  int modem_outputs = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIC, &modem_outputs);

  port->pause_ms(kPortSettleMs);
  return port;
}

PortOpener system_port_opener() {
  return [](int port_number, std::string* reason) -> std::unique_ptr<SerialPort> {
    const std::string variable = port_variable_name(port_number);
    const std::string device = port_device_path(port_number, std::getenv(variable.c_str()));
    if (device.empty()) {
      if (reason != nullptr) {
        *reason = "COM" + std::to_string(port_number) + " bezeichnet kein Ger\xE4t (" + variable +
                  " setzen)";
      }
      return nullptr;
    }
    return open_serial_device(device, reason);
  };
}

}  // namespace korvan
