#pragma once
// The serial ports of this machine, each with the COM number that names it
// on korvan's command line, for --list-ports and for the hint after a port
// that did not open.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/command_line.h"

namespace korvan {

struct SerialPortEntry {
  int com_number = 0;       // 0: no COM number names it; its path does
  std::string device;       // what korvan opens
  std::string variable;     // the KORVAN_COM<n> variable that names it, if any
  std::vector<std::string> other_names;  // /dev/serial/by-id links, the system's device name
  bool missing = false;     // named by a variable, but not there
};

// Where the POSIX scan looks; tests point it at a folder of their own.
struct PortScanPlaces {
  std::string device_folder = "/dev";
  std::string tty_class_folder = "/sys/class/tty";
};

// Linux: /dev/ttyS* with a UART behind them, /dev/ttyUSB*, /dev/ttyACM*,
// with their /dev/serial/by-id names, and every device a KORVAN_COM<n>
// variable names (`variables`: number and value). Sorted by COM number,
// then by device; devices without a number last.
std::vector<SerialPortEntry> scan_serial_ports(const PortScanPlaces& places,
                                               const std::vector<std::pair<int, std::string>>& variables);

// The ports this system knows: the scan above on POSIX systems, the COM
// ports the system lists on Windows.
std::vector<SerialPortEntry> system_serial_ports();

// What `path` names: a character device (a serial port, for example),
// something else, or nothing. Windows knows no character devices by path:
// its ports are named \\.\COM<n>.
PathKind kind_of_path(const std::string& path);

// On Linux the device that COM port `port_number` opens (KORVAN_COM<n> or
// /dev/ttyS<n-1>); empty on Windows, where the number names the port.
std::string device_of_com_port(int port_number);
// Whether a KORVAN_COM<n> variable chose the device of port `port_number`.
bool port_named_by_variable(int port_number);

// The listing for the user: the heading and one line per port, or a line
// saying there is none.
std::string port_listing(const std::vector<SerialPortEntry>& ports, std::string_view heading = "Serielle Ports:");

}  // namespace korvan
