#pragma once
// Loads an image file whole into memory, up to a limit, so that a file of
// any size is read without exhausting memory.

#include <cstdint>
#include <string>
#include <vector>

namespace korvan::inspect {

struct ImageFile {
  bool readable = false;
  std::string error;  // UTF-8, when not readable
  std::vector<std::uint8_t> bytes;
  bool longer_than_limit = false;  // bytes then holds limit + 1 bytes
};

ImageFile read_image_file(const std::string& path, std::uint64_t limit);

}  // namespace korvan::inspect
