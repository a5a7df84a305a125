/*
 * Sorts each command-line word into an option, the port or a file name, and gathers everything in
 * one CommandLine. classify_arguments makes a single pass from args[1], trying a word as an
 * option, then as a device path, then as a COM word; what is left is a file. The file system is
 * asked through kind_of alone. The last port word wins, while the first request stays unless an
 * unknown option turns up.
 */
#include "driver/command_line.h"

#include <cstdlib>
#include <string_view>

#include "common/ascii.h"
#include "common/c_scan.h"

namespace korvan {
namespace {

// Empty text counts as no digits, so \\.\COM with nothing behind it is not a numbered port path.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether atoi finds a number at the start of `text`: white space, an
// optional sign, a digit.
bool begins_with_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The argument must begin with COM, as substr(3) throws on a shorter word. Adds at most one hint;
// a plain COM0 gets none.
void add_port_hints(const std::string& argument, std::int16_t port_number, std::vector<std::string>& hints) {
  const std::string_view number_text = std::string_view(argument).substr(3);
  if (!begins_with_number(number_text)) {
    hints.push_back("'" + argument + "' beginnt mit COM und gilt daher als Port ohne Nummer: es folgt kein Upload." +
                    " Als Datei: ./" + argument);
    return;
  }
  // The number as typed, before the cut to 16 bits (saturated like strtol).
  const long typed = std::strtol(std::string(number_text).c_str(), nullptr, 10);
  // Has to precede the range check: COM65536 is cut to 0, which that check lets pass. COM256 fits
  // 16 bits and goes on to it.
  if (typed != port_number) {
    hints.push_back("Die Portnummer in '" + argument + "' passt nicht in 16 Bit und wird zu COM" +
                    std::to_string(port_number) + "; Ports reichen von COM1 bis COM255.");
  } else if (port_number != 0 && (port_number < 1 || port_number > kHighestComPort)) {
    hints.push_back("COM" + std::to_string(port_number) + " gibt es nicht: Ports reichen von COM1 bis COM255" +
                    (port_number < 0 ? "; es folgt kein Upload nach der Konvertierung." : "."));
  }
}

}  // namespace

bool has_device_form(const std::string& argument) {
  const std::string_view text = argument;
  return text.starts_with("/dev/tty") || text.starts_with("/dev/serial/") || text.starts_with("/dev/rfcomm") ||
         text.starts_with("\\\\.\\");
}

bool is_windows_port_path(const std::string& argument) {
  // The prefix is seven characters long once unescaped; testing it first keeps substr(7) within
  // the text.
  return starts_with_ignoring_ascii_case(argument, "\\\\.\\COM") && all_digits(std::string_view(argument).substr(7));
}

CommandLine classify_arguments(const std::vector<std::string>& args, const PathProbe& kind_of) {
  CommandLine line;
  bool options_ended = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg.starts_with('-')) {
      if (arg == "--") {
        options_ended = true;
      } else if (arg == "-h" || arg == "--help") {
        if (line.request == Request::run) line.request = Request::help;
      } else if (arg == "-V" || arg == "--version") {
        if (line.request == Request::run) line.request = Request::version;
      } else if (arg == "--list-ports") {
        if (line.request == Request::run) line.request = Request::list_ports;
      } else if (arg == "-q") {
        line.quiet = true;
      } else if (line.request != Request::bad_option) {
        // Replaces even an earlier help or version request. The tests for Request::run above then
        // keep later options from replacing it, and the first unknown word stays the one reported.
        line.request = Request::bad_option;
        line.bad_option = arg;
      }
      continue;
    }
    // A device path whose device is missing (an adapter unplugged) is still
    // the port, not a guide file that is not there.
    const PathKind kind = kind_of(arg);
    if (is_windows_port_path(arg) || kind == PathKind::character_device ||
        (kind == PathKind::missing && has_device_form(arg))) {
      // port_number keeps its value but no longer counts: after COM4 /dev/ttyUSB0 the port is the
      // device.
      line.port_device = arg;
      continue;
    }
    if (starts_with_ignoring_ascii_case(arg, "COM")) {
      line.port_number = atoi_16(std::string_view(arg).substr(3));
      // Without this an earlier device path would still outrank the COM number.
      line.port_device.clear();
      // "COM 2": the number became an argument of its own (a file name).
      if (arg.size() == 3 && i + 1 < args.size() && all_digits(args[i + 1])) {
        // The next word is not skipped; the following pass files it under files, as the hint says.
        line.hints.push_back("'" + arg + " " + args[i + 1] + "': meinten Sie " + arg + args[i + 1] +
                             "? So ist es kein Port, und '" + args[i + 1] + "' gilt als Datei.");
      } else {
        add_port_hints(arg, line.port_number, line.hints);
      }
      continue;
    }
    line.files.push_back(arg);
  }
  for (std::size_t k = 2; k < line.files.size(); ++k) {
    line.hints.push_back("Nur zwei Dateien werden gelesen; '" + line.files[k] + "' wird ignoriert.");
  }
  return line;
}

}  // namespace korvan
