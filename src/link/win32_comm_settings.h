#pragma once
// How the Windows serial-port API is driven, as plain functions that need no
// <windows.h>: the device name of a COM port, the reason shown when a port
// does not open, and the line settings written into a DCB and a
// COMMTIMEOUTS. The settings are templates over the structure, so the same
// code fills the system's DCB in the Win32 build and a copy of its layout in
// the tests on any system.

#include <cstdint>
#include <string>

#include "link/serial_port.h"

namespace korvan {

// The Windows API's values, repeated here so the settings can be checked on
// any system; serial_port-win32.cc holds them against <windows.h>.
inline constexpr std::uint32_t kCommEventMask = 0x41;     // EV_RXCHAR | EV_BREAK
inline constexpr std::uint32_t kCommPurgeAll = 0x0F;      // PURGE_TX/RXABORT | PURGE_TX/RXCLEAR
inline constexpr std::uint32_t kCommDtrDisable = 0;       // DTR_CONTROL_DISABLE
inline constexpr std::uint32_t kCommRtsDisable = 0;       // RTS_CONTROL_DISABLE
inline constexpr std::uint8_t kCommNoParity = 0;          // NOPARITY
inline constexpr std::uint8_t kCommOneStopBit = 0;        // ONESTOPBIT
inline constexpr std::uint32_t kCommNoWait = 0xFFFFFFFF;  // MAXDWORD

// GetLastError codes that get a reason of their own.
namespace win32_error {
inline constexpr std::uint32_t file_not_found = 2;
inline constexpr std::uint32_t path_not_found = 3;
inline constexpr std::uint32_t access_denied = 5;
inline constexpr std::uint32_t gen_failure = 31;
inline constexpr std::uint32_t sharing_violation = 32;
inline constexpr std::uint32_t invalid_name = 123;
inline constexpr std::uint32_t device_not_connected = 1167;
}  // namespace win32_error

// The name under which CreateFileA opens COM port `port_number`: the device
// namespace form \\.\COM<n>. The short form "COM12" names no device: only
// COM1 to COM9 are known by their short names.
std::string com_device_name(int port_number);

// The port as the user names it: "COM12" for \\.\COM12; any other name as
// it stands.
std::string com_display_name(const std::string& device);

// Short German reason for a port that did not open; `port` as the user
// names it, `error` from GetLastError.
std::string com_open_failure(const std::string& port, std::uint32_t error);

// Short German reasons for a port that opened but refused its event mask or
// queue sizes (setup), or its line settings (line).
std::string com_setup_failure(const std::string& port, std::uint32_t error);
std::string com_line_failure(const std::string& port, std::uint32_t error);

// 115200 baud, 8 data bits, no parity, one stop bit, raw 8-bit bytes, no
// flow control of any kind, DTR and RTS inactive, zero bytes delivered.
// XonLim, XoffLim, XonChar, XoffChar, wReserved1 and the high bits of the
// flag word keep what GetCommState returned.
template <typename Dcb>
void apply_line_settings(Dcb& dcb) {
  dcb.BaudRate = BAUD_RATE;
  dcb.fBinary = 1;
  dcb.fParity = 0;
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = kCommDtrDisable;
  dcb.fDsrSensitivity = 0;
  dcb.fTXContinueOnXoff = 0;
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fErrorChar = 0;
  dcb.fNull = 0;
  dcb.fRtsControl = kCommRtsDisable;
  dcb.fAbortOnError = 0;
  dcb.wReserved = 0;
  dcb.ByteSize = 8;
  dcb.Parity = kCommNoParity;
  dcb.StopBits = kCommOneStopBit;
  dcb.ErrorChar = 0;
  dcb.EofChar = 0;
  dcb.EvtChar = 0;
}

// A read returns at once with what has already arrived, possibly nothing;
// a write gives up after kWriteTimeoutMs.
template <typename CommTimeouts>
void apply_time_outs(CommTimeouts& timeouts) {
  timeouts.ReadIntervalTimeout = kCommNoWait;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
}

}  // namespace korvan
