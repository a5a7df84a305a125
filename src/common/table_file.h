#pragma once
// The tables a user keeps beside the program ("sender.txt", "genre.txt"):
// read as the system's text mode gives them, in Windows-1252; a file saved
// as UTF-8 is turned into Windows-1252 first, with a note on standard
// error.

#include <string>

#include "common/console.h"

namespace korvan {

// The text of the file at `path` in Windows-1252; false when the file
// cannot be opened (or is a folder).
bool read_table_file(const std::string& path, std::string* text, Console& console);

}  // namespace korvan
