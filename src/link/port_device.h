#pragma once
// How a COM port number names a serial device on POSIX systems: the
// variable KORVAN_COM<n> names any device (a USB adapter, a pseudo-terminal
// of an emulator); without it COM1 is /dev/ttyS0, COM2 /dev/ttyS1 and so on.

#include <string>

namespace korvan {

// Name of the variable that overrides the device of port `port_number`.
std::string port_variable_name(int port_number);

// The device path for port `port_number`, given the value of its variable
// (nullptr or empty when unset). Empty when the port names no device.
std::string port_device_path(int port_number, const char* variable_value);

}  // namespace korvan
