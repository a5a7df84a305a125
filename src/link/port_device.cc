/*
 * Turns port numbers into variable names and device paths; the caller looks the variable up.
 */
#include "link/port_device.h"

namespace korvan {

std::string port_variable_name(int port_number) {
  return "KORVAN_COM" + std::to_string(port_number);
}

std::string port_device_path(int port_number, const char* variable_value) {
  if (variable_value != nullptr && *variable_value != '\0') return variable_value;
  // Tested after the override, so a variable can give even port 0 a device.
  if (port_number < 1) return {};
  return "/dev/ttyS" + std::to_string(port_number - 1);
}

}  // namespace korvan
