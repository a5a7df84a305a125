#include <windows.h>

#include "image/file_replace.h"

namespace korvan {

// rename() refuses an existing target on Windows; MoveFileEx replaces it.
bool rename_over(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace korvan
