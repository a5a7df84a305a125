#pragma once
// The program's course: program folder, channel table, arguments, banner,
// then a conversion (with upload), the upload of a ready image, or the
// usage text.

#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console.h"
#include "link/serial_port.h"

namespace korvan {

struct DriverEnvironment {
  Console& console;
  const Clock& clock;
  PortOpener open_port;
};

// Runs the program on its command-line words (the first is the program's
// own path) and returns the exit status: 0 on success, 1 when a guide file
// was missing, the image could not be written or the upload failed.
int run_korvan(const std::vector<std::string>& args, DriverEnvironment& environment);

// The program folder: the program's path up to and including its last ':'
// or '\'; empty when it holds neither.
std::string program_dir_of(const std::string& program_path);

}  // namespace korvan
