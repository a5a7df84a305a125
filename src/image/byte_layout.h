#pragma once
// Byte-level helpers of the image: big-endian fields and BCD bytes. Numbers
// in the image are big-endian; fields are written one byte at a time, never
// by casting structs onto buffers.

#include <cstdint>

namespace korvan {

// Device address of the image's first byte in receiver memory.
inline constexpr std::uint32_t DEVICE_BASE = 0x9C000000u;

inline void put_be16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
inline void put_be24(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 16);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v);
}
inline void put_be32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
inline std::uint32_t get_be16(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 8) | p[1];
}
inline std::uint32_t get_be24(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

// A value as two decimal digits in one byte, tens in the high nibble:
// v + (v / 10) * 6 with C's division, kept as its low eight bits. Values
// outside 0..99 are not rejected; they give whatever byte that rule gives.
inline std::uint8_t bcd_byte(int value) {
  return static_cast<std::uint8_t>(value + (value / 10) * 6);
}

}  // namespace korvan
