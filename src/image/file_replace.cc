#include "image/file_replace.h"

#include <cstdio>

namespace korvan {

bool replace_file(const std::string& path, std::span<const ByteRange> parts) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = true;
  for (const ByteRange& part : parts) {
    if (part.size != 0 && std::fwrite(part.data, 1, part.size, file) != part.size) ok = false;
  }
  if (std::fclose(file) != 0) ok = false;
  if (ok && rename_over(temporary, path)) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace korvan
