#pragma once
// The command line of korvan-inspect: reads one image file, checks it, and
// prints the listing and a verdict line, or the verdict line alone.

#include <string>
#include <vector>

#include "common/console.h"

namespace korvan::inspect {

// Exit statuses.
inline constexpr int kImageValid = 0;  // also with content oddities (warnings)
inline constexpr int kImageFault = 1;
inline constexpr int kImageUnreadable = 2;  // also a command line without an image

// `args` are the arguments behind the program name.
int run_inspect(const std::vector<std::string>& args, Console& console);

}  // namespace korvan::inspect
