#pragma once
// The texts that explain the command line: the full help (-h, --help) and
// the short usage shown after a command line that could not be read.

#include <string>

namespace korvan {

// German help on the courses, formats, "sender.txt", ports, variables and
// exit statuses.
std::string help_text();

// Two lines: the forms of the command line.
std::string short_usage();

}  // namespace korvan
