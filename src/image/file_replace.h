#pragma once
// Replaces a file only by a complete new one: the bytes go to a temporary
// file in the same folder, which is renamed over the old file once every
// byte is written and the file closed cleanly. On any failure the old file
// stays as it was and the temporary file is removed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korvan {

struct ByteRange {
  const std::uint8_t* data;
  std::size_t size;
};

bool replace_file(const std::string& path, std::span<const ByteRange> parts);

// Renames `from` to `to`, replacing `to` if it exists (platform variants).
bool rename_over(const std::string& from, const std::string& to);

}  // namespace korvan
