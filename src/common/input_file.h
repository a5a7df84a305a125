#pragma once
// Opening a file the program reads: guides, "sender.txt" and images. A
// folder opens like a file on some systems but reads as nothing; here it
// counts as a file that is not there, as it does on Windows.

#include <cstdio>
#include <memory>
#include <string>

#include "common/console.h"

namespace korvan {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// `mode` is "r" (text) or "rb" (binary). Null when the file cannot be
// opened or is a folder.
InputFile open_input_file(const std::string& path, const char* mode);

// The same, but a file that cannot be opened is reported to the user as
// missing, with its path.
InputFile open_input_file_or_report(const std::string& path, const char* mode, Console& console);

}  // namespace korvan
