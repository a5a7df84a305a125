#include <cstdio>

#include "image/file_replace.h"

namespace korvan {

// rename() replaces an existing target atomically on POSIX systems.
bool rename_over(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace korvan
