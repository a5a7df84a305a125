#include "common/input_file.h"

#include <filesystem>

namespace korvan {

InputFile open_input_file(const std::string& path, const char* mode) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return nullptr;
  return InputFile(std::fopen(path.c_str(), mode));
}

}  // namespace korvan
