/*
 * Builds the device name for a port number, shortens it again for display and turns error codes
 * into the German texts a user sees. The failure functions put the port name they are given in
 * front unchanged, so a caller that holds a device name passes it through com_display_name first.
 */
#include "link/win32_comm_settings.h"

#include <string_view>

namespace korvan {
namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

std::string with_code(std::string text, std::uint32_t error) {
  return text + " (Fehler " + std::to_string(error) + ")";
}

}  // namespace

std::string com_device_name(int port_number) {
  return std::string(kDevicePrefix) + "COM" + std::to_string(port_number);
}

std::string com_display_name(const std::string& device) {
  if (device.starts_with(kDevicePrefix)) return device.substr(kDevicePrefix.size());
  return device;
}

// Codes with a reason of their own show no number; any other keeps it, as 87 ends in "(Fehler
// 87)".
std::string com_open_failure(const std::string& port, std::uint32_t error) {
  switch (error) {
    case win32_error::file_not_found:
    case win32_error::path_not_found:
    case win32_error::invalid_name:
      return port + " ist nicht vorhanden";
    case win32_error::access_denied:
    case win32_error::sharing_violation:
      return port + " wird von einem anderen Programm benutzt";
    case win32_error::gen_failure:
    case win32_error::device_not_connected:
      return port + " ist nicht bereit (Adapter getrennt?)";
    default:
      // The literal is split after \xF6 because a hex escape takes in every hex digit that
      // follows, and the next letter is an f.
      return with_code(port + " kann nicht ge\xF6" "ffnet werden", error);
  }
}

std::string com_setup_failure(const std::string& port, std::uint32_t error) {
  return with_code(port + " l\xE4sst sich nicht einrichten", error);
}

std::string com_line_failure(const std::string& port, std::uint32_t error) {
  return with_code(port + " l\xE4sst sich nicht auf 115200 Baud 8N1 einstellen", error);
}

}  // namespace korvan
