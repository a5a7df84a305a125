// Serial ports on Linux: device nodes by name, the UART check through the
// tty class in sysfs, and the KORVAN_COM<n> variables that name devices.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "driver/port_list.h"
#include "link/port_device.h"

extern char** environ;

namespace korvan {
namespace fs = std::filesystem;
namespace {

// The number behind `prefix` in a device name like ttyUSB0; -1 for other names.
int number_behind(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return -1;
  int number = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9' || number > 99999) return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Not every ttyS node has a UART behind it: the kernel makes a fixed number
// of them and marks those without hardware with port type 0 (unknown).
bool has_uart(const PortScanPlaces& places, const std::string& name) {
  // Read with the C library's stream: the C++ streams would bring the
  // whole of their locale machinery into the program for one number.
  std::FILE* type_file = std::fopen((places.tty_class_folder + "/" + name + "/type").c_str(), "r");
  if (type_file == nullptr) return false;
  char text[32] = {};
  const bool read = std::fgets(text, sizeof text, type_file) != nullptr;
  std::fclose(type_file);
  if (!read) return false;
  char* end = nullptr;
  errno = 0;
  const long type = std::strtol(text, &end, 10);
  return end != text && errno == 0 && type != 0 && type >= INT_MIN && type <= INT_MAX;
}

std::string canonical_or_same(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::canonical(path, error);
  return error ? path : resolved.string();
}

}  // namespace

std::vector<SerialPortEntry> scan_serial_ports(const PortScanPlaces& places,
                                               const std::vector<std::pair<int, std::string>>& variables) {
  std::vector<SerialPortEntry> ports;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(places.device_folder, error)) {
    const std::string name = entry.path().filename().string();
    const int serial8250 = number_behind(name, "ttyS");
    if (serial8250 < 0 && number_behind(name, "ttyUSB") < 0 && number_behind(name, "ttyACM") < 0) continue;
    if (serial8250 >= 0 && !has_uart(places, name)) continue;
    SerialPortEntry port;
    port.device = entry.path().string();
    if (serial8250 >= 0) port.com_number = serial8250 + 1;
    ports.push_back(port);
  }

  // Stable names of USB adapters: links in serial/by-id.
  for (const fs::directory_entry& link : fs::directory_iterator(places.device_folder + "/serial/by-id", error)) {
    const std::string target = canonical_or_same(link.path().string());
    for (SerialPortEntry& port : ports) {
      if (canonical_or_same(port.device) == target) port.other_names.push_back(link.path().string());
    }
  }
  for (SerialPortEntry& port : ports) std::sort(port.other_names.begin(), port.other_names.end());

  // A variable gives its number to the device it names, and takes that
  // number from the ttyS device that would carry it otherwise.
  for (const auto& [number, value] : variables) {
    if (value.empty()) continue;
    for (SerialPortEntry& port : ports) {
      if (port.com_number == number && port.variable.empty()) port.com_number = 0;
    }
    const std::string target = canonical_or_same(value);
    auto named = std::find_if(ports.begin(), ports.end(), [&](const SerialPortEntry& port) {
      return port.variable.empty() && canonical_or_same(port.device) == target;
    });
    if (named == ports.end()) {
      SerialPortEntry port;
      port.device = value;
      port.missing = !fs::exists(value, error);
      named = ports.insert(ports.end(), port);
    }
    named->com_number = number;
    named->variable = port_variable_name(number);
  }

  std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
    const bool a_numbered = a.com_number > 0, b_numbered = b.com_number > 0;
    if (a_numbered != b_numbered) return a_numbered;
    if (a.com_number != b.com_number) return a.com_number < b.com_number;
    return a.device < b.device;
  });
  return ports;
}

bool names_character_device(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

std::string device_of_com_port(int port_number) {
  return port_device_path(port_number, std::getenv(port_variable_name(port_number).c_str()));
}

bool port_named_by_variable(int port_number) {
  const char* value = std::getenv(port_variable_name(port_number).c_str());
  return value != nullptr && *value != '\0';
}

std::vector<SerialPortEntry> system_serial_ports() {
  std::vector<std::pair<int, std::string>> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    const int number = number_behind(text.substr(0, equals), "KORVAN_COM");
    if (number > 0) variables.emplace_back(number, std::string(text.substr(equals + 1)));
  }
  std::sort(variables.begin(), variables.end());
  return scan_serial_ports(PortScanPlaces{}, variables);
}

}  // namespace korvan
