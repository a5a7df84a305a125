/*
 * Reads bytes and big-endian numbers from a borrowed buffer. Single bytes, numbers and texts are
 * checked with holds() before access, while the zero search clips its limit instead.
 */
#include "check/byte_view.h"

#include <algorithm>

namespace korvan::check {

std::optional<std::uint8_t> ByteView::u8(std::uint64_t offset) const {
  if (!holds(offset, 1)) return std::nullopt;
  return bytes_[offset];
}

// Shifts in one byte at a time, the first ending up highest: 0x9C, 0x00 gives 0x9C00. The width
// must not exceed 4, or the leading bytes are shifted out.
std::optional<std::uint32_t> ByteView::big_endian(std::uint64_t offset, int width) const {
  if (!holds(offset, static_cast<std::uint64_t>(width))) return std::nullopt;
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes_[offset + static_cast<std::uint64_t>(i)];
  return value;
}

std::optional<std::uint32_t> ByteView::be16(std::uint64_t offset) const { return big_endian(offset, 2); }
std::optional<std::uint32_t> ByteView::be24(std::uint64_t offset) const { return big_endian(offset, 3); }
std::optional<std::uint32_t> ByteView::be32(std::uint64_t offset) const { return big_endian(offset, 4); }

// An offset at or behind the clipped limit skips the loop and yields nothing.
std::optional<std::uint64_t> ByteView::find_zero(std::uint64_t offset, std::uint64_t limit) const {
  limit = std::min<std::uint64_t>(limit, bytes_.size());
  for (std::uint64_t i = offset; i < limit; ++i) {
    if (bytes_[i] == 0) return i;
  }
  return std::nullopt;
}

// The result points into the buffer and must not outlive it.
std::string_view ByteView::text(std::uint64_t offset, std::uint64_t count) const {
  if (!holds(offset, count)) return {};
  return std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset), count);
}

}  // namespace korvan::check
