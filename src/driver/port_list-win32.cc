// Serial ports on Windows: the COM devices the system's device namespace
// lists, with the driver's device each one leads to.

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "driver/port_list.h"
#include "link/win32_comm_settings.h"

namespace korvan {
namespace {

// The port number of a device name "COM<n>"; 0 for other names.
int com_number_of(std::string_view name) {
  if (name.size() < 4 || name.substr(0, 3) != "COM") return 0;
  int number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9' || number > 99999) return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

PathKind kind_of_path(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return PathKind::other;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::missing : PathKind::other;
}

std::string device_of_com_port(int) { return {}; }

bool port_named_by_variable(int) { return false; }

std::vector<SerialPortEntry> scan_serial_ports(const PortScanPlaces&,
                                               const std::vector<std::pair<int, std::string>>&) {
  return system_serial_ports();
}

std::vector<SerialPortEntry> system_serial_ports() {
  // The list of all device names, each ended by a NUL, the list by a
  // second one; it grows with the devices, so ask again with more room.
  std::vector<char> names(65536);
  DWORD length = 0;
  while ((length = QueryDosDeviceA(nullptr, names.data(), static_cast<DWORD>(names.size()))) == 0 &&
         GetLastError() == ERROR_INSUFFICIENT_BUFFER && names.size() < (1u << 24)) {
    names.resize(names.size() * 2);
  }
  std::vector<SerialPortEntry> ports;
  for (std::size_t at = 0; at < length && names[at] != '\0';) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    const int number = com_number_of(name);
    if (number <= 0) continue;
    SerialPortEntry port;
    port.com_number = number;
    port.device = com_device_name(number);
    char target[1024];
    if (QueryDosDeviceA(name.c_str(), target, sizeof target) != 0) port.other_names.push_back(target);
    ports.push_back(port);
  }
  std::sort(ports.begin(), ports.end(),
            [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.com_number < b.com_number; });
  return ports;
}

}  // namespace korvan
