// Serial ports through the Windows serial-port API: synchronous handles, no
// overlapped I/O, reads that return at once with what has arrived.

#include <windows.h>

#include <algorithm>

#include "link/serial_port.h"
#include "link/win32_comm_settings.h"

namespace korvan {

// The settings are written with the values in win32_comm_settings.h; they
// must be the system's.
static_assert(kCommEventMask == (EV_RXCHAR | EV_BREAK));
static_assert(kCommPurgeAll == (PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR));
static_assert(kCommDtrDisable == DTR_CONTROL_DISABLE && kCommRtsDisable == RTS_CONTROL_DISABLE);
static_assert(kCommNoParity == NOPARITY && kCommOneStopBit == ONESTOPBIT);
static_assert(kCommNoWait == MAXDWORD);
static_assert(win32_error::file_not_found == ERROR_FILE_NOT_FOUND &&
              win32_error::path_not_found == ERROR_PATH_NOT_FOUND &&
              win32_error::access_denied == ERROR_ACCESS_DENIED &&
              win32_error::gen_failure == ERROR_GEN_FAILURE &&
              win32_error::sharing_violation == ERROR_SHARING_VIOLATION &&
              win32_error::invalid_name == ERROR_INVALID_NAME &&
              win32_error::device_not_connected == ERROR_DEVICE_NOT_CONNECTED);

namespace {

class Win32SerialPort final : public SerialPort {
 public:
  explicit Win32SerialPort(HANDLE handle) : handle_(handle) {}
  Win32SerialPort(const Win32SerialPort&) = delete;
  Win32SerialPort& operator=(const Win32SerialPort&) = delete;

  ~Win32SerialPort() override {
    PurgeComm(handle_, kCommPurgeAll);
    CloseHandle(handle_);
  }

  // The write time-out bounds WriteFile; FlushFileBuffers returns once the
  // byte has left the transmitter.
  void write_byte(std::uint8_t byte) override {
    DWORD written = 0;
    WriteFile(handle_, &byte, 1, &written, nullptr);
    FlushFileBuffers(handle_);
  }

  std::size_t take_arrived(std::span<std::uint8_t> buffer) override {
    if (buffer.empty()) return 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
    DWORD got = 0;
    if (!ReadFile(handle_, buffer.data(), wanted, &got, nullptr)) return 0;
    return got;
  }

  void pause_ms(int milliseconds) override { Sleep(static_cast<DWORD>(std::max(milliseconds, 0))); }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<SerialPort> open_serial_device(const std::string& device, std::string* reason) {
  const std::string port_name = com_display_name(device);
  auto fail = [reason](std::string text) {
    if (reason != nullptr) *reason = std::move(text);
    return nullptr;
  };

  HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(com_open_failure(port_name, GetLastError()));
  // From here the port is held; a failure below purges and closes it.
  auto port = std::make_unique<Win32SerialPort>(handle);

  if (!SetCommMask(handle, kCommEventMask)) return fail(com_setup_failure(port_name, GetLastError()));
  if (!SetupComm(handle, COMM_QUEUE_SIZE, COMM_QUEUE_SIZE)) {
    return fail(com_setup_failure(port_name, GetLastError()));
  }

  COMMTIMEOUTS timeouts{};
  apply_time_outs(timeouts);
  SetCommTimeouts(handle, &timeouts);  // a driver that refuses keeps its own; not fatal

  // Members not set below keep what the driver reported.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(handle, &dcb);
  apply_line_settings(dcb);
  if (!SetCommState(handle, &dcb)) return fail(com_line_failure(port_name, GetLastError()));

  port->pause_ms(kPortSettleMs);
  return port;
}

PortOpener system_port_opener() {
  return [](int port_number, std::string* reason) -> std::unique_ptr<SerialPort> {
    return open_serial_device(com_device_name(port_number), reason);
  };
}

}  // namespace korvan
