#pragma once
// The serial port as the memory protocol sees it: three primitives and
// nothing else, so that the protocol runs over any port that offers them at
// 115200 baud 8N1 without flow control, and over a scripted port in tests.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace korvan {

// Line speed in bit/s; 8 data bits, no parity, one stop bit, no flow control.
inline constexpr int BAUD_RATE = 115200;
// Size asked for the driver's input and output queues, and the most bytes
// one input drain of the memory protocol discards.
inline constexpr std::size_t COMM_QUEUE_SIZE = 0x3000;
// Pause after the line settings have been applied, before first use.
inline constexpr int kPortSettleMs = 100;
// A byte that cannot be handed to the port within this time is dropped.
inline constexpr int kWriteTimeoutMs = 1000;

// An open, configured port. Destroying it closes the port: unsent output
// and unread input are dropped first.
class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Hands one byte to the port and returns once it has left the
  // transmitter. A byte that cannot be written in time is lost unnoticed.
  virtual void write_byte(std::uint8_t byte) = 0;

  // Takes up to buffer.size() bytes that have already arrived, without
  // waiting; returns how many were taken, possibly none (also on error).
  virtual std::size_t take_arrived(std::span<std::uint8_t> buffer) = 0;

  virtual void pause_ms(int milliseconds) = 0;
};

// Opens COM port `port_number`, configured and held exclusively. On failure
// returns nullptr and puts a short German reason for the user into *reason.
using PortOpener =
    std::function<std::unique_ptr<SerialPort>(int port_number, std::string* reason)>;

// Opens the serial device `device` (as the system names it) with the line
// settings above and holds it against other programs. On failure returns
// nullptr with a short German reason in *reason.
std::unique_ptr<SerialPort> open_serial_device(const std::string& device, std::string* reason);

// The operating system's serial ports, named by their COM number.
PortOpener system_port_opener();

}  // namespace korvan
