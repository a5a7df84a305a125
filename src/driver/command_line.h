#pragma once
// What the command-line words ask for: the options, the port (a COM number
// or a device path) and the file names, and the hints that a user who typed
// something doubtful should read. Classification only: nothing is opened.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvan {

enum class Request { run, help, version, list_ports, bad_option };

struct CommandLine {
  Request request = Request::run;
  std::string bad_option;  // the first unknown option, for Request::bad_option
  bool quiet = false;      // -q: no additions on standard error
  // The COM port: 1 unless an argument beginning with "COM" says otherwise
  // (the decimal number behind it as atoi reads it, cut to 16 bits).
  std::int16_t port_number = 1;
  // A device path given as the port; when set it is the port, whatever
  // port_number says.
  std::string port_device;
  // Every file argument as typed, in order; only the first two are read.
  std::vector<std::string> files;
  // One German line each (without line feed) for standard error.
  std::vector<std::string> hints;
};

// The highest port number Windows gives a serial port.
inline constexpr int kHighestComPort = 255;

// What a path names in the file system.
enum class PathKind { missing, character_device, other };
using PathProbe = std::function<PathKind(const std::string& path)>;

// Classifies the words after the program's own (args[0] is skipped). A
// word is the port when it names a character device, has the form
// \\.\COM<n>, or names nothing that exists and has the form of a serial
// device's path (see has_device_form).
CommandLine classify_arguments(const std::vector<std::string>& args, const PathProbe& kind_of);

// Paths that only serial devices have: /dev/tty..., /dev/serial/...,
// /dev/rfcomm... and the Windows device namespace \\.\...
bool has_device_form(const std::string& argument);

// The device-namespace form of a Windows COM port, \\.\COM<n>.
bool is_windows_port_path(const std::string& argument);

}  // namespace korvan
