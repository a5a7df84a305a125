#pragma once
// Tests on eight bytes at once, for the loops that pass over long runs of
// plain ASCII text. The answers do not depend on the byte order.

#include <cstdint>
#include <cstring>

namespace korvan {

inline constexpr std::uint64_t kEachByte = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

inline std::uint64_t load_word(const void* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Bit 7 set in each byte of `word` that equals `byte`, and only there.
inline std::uint64_t bytes_equal_to(std::uint64_t word, std::uint8_t byte) {
  const std::uint64_t x = word ^ (kEachByte * byte);
  return ~(((x & ~kHighBits) + ~kHighBits) | x | ~kHighBits);
}

// Whether some byte of `word` is below `limit` (at most 0x80).
inline bool any_byte_below(std::uint64_t word, std::uint8_t limit) {
  return ((word - kEachByte * limit) & ~word & kHighBits) != 0;
}

// Whether some byte of `word` is 0x80 or above.
inline bool any_byte_high(std::uint64_t word) { return (word & kHighBits) != 0; }

}  // namespace korvan
