#pragma once
// Files a run creates for itself beside the files it works on (the image's
// temporary file, held guide bytes): created exclusively, so that two runs
// in one folder never share one, and named after this process. Platform
// variants; both report failures through errno.

#include <cstdio>
#include <string>

namespace korvan {

// Creates `path` for binary writing, failing with EEXIST when it exists.
std::FILE* create_new_file(const std::string& path);
// This process's id, which makes a temporary name its own.
unsigned long current_process_id();

}  // namespace korvan
