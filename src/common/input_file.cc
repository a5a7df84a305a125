/*
 * Opens files through the C library after turning folders away; the reporting variant adds a
 * message and still returns null.
 */
#include "common/input_file.h"

#include <filesystem>

#include "common/file_messages.h"

namespace korvan {

InputFile open_input_file(const std::string& path, const char* mode) {
  // With an error code is_directory does not throw; on an error it returns false and fopen
  // decides.
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return nullptr;
  return InputFile(std::fopen(path.c_str(), mode));
}

InputFile open_input_file_or_report(const std::string& path, const char* mode, Console& console) {
  InputFile file = open_input_file(path, mode);
  if (!file) report_missing_file(console, path);
  return file;
}

}  // namespace korvan
