#pragma once
// The program's course: program folder, channel table, arguments, banner,
// then a conversion (with upload), the upload of a ready image, or the
// usage text.

#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console.h"
#include "driver/command_line.h"
#include "driver/port_list.h"
#include "link/serial_port.h"

namespace korvan {

// Opens a serial device named by its path.
using DeviceOpener = std::function<std::unique_ptr<SerialPort>(const std::string& device, std::string* reason)>;

struct DriverEnvironment {
  Console& console;
  const Clock& clock;
  PortOpener open_port;
  DeviceOpener open_device = open_serial_device;
  PathProbe kind_of = kind_of_path;
  std::function<std::vector<SerialPortEntry>()> list_ports = system_serial_ports;
};

// Exit statuses of a run.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // a file missing or not written, no event found, an upload failed
inline constexpr int kExitBadCommandLine = 2;
// A signal ended the run: INTERRUPTED_EXIT_STATUS (130, common/interrupt.h).

// Runs the program on its command-line words (the first is the program's
// own path) and returns the exit status. A failure that escapes the run
// (an exception, memory that ran out) is reported on standard error and
// ends it with kExitFailed, the image unchanged.
int run_korvan(const std::vector<std::string>& args, DriverEnvironment& environment);

// The program folder: the program's path up to and including its last ':'
// or '\'; empty when it holds neither.
std::string program_dir_of(const std::string& program_path);

}  // namespace korvan
