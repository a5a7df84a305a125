#pragma once
// Byte-level helpers of the image: big-endian fields and BCD bytes. Numbers
// in the image are big-endian; fields are written one byte at a time, never
// by casting structs onto buffers.

#include <cstdint>

#include "common/image_capacity.h"

namespace korvan {

// Sizes in bytes of the parts of the index: the image header ("Info", the
// description block's address and length), the three group headers, one
// event, and the end marker 0xFF 0xFF behind the last network group.
inline constexpr std::int32_t kImageHeaderSize = 12;
inline constexpr std::int32_t kNetworkHeaderSize = 6;
inline constexpr std::int32_t kServiceHeaderSize = 4;
inline constexpr std::int32_t kDayHeaderSize = 4;
inline constexpr std::int32_t kIndexEventSize = 6;
inline constexpr std::int32_t kEndMarkerSize = 2;
// The index of no event: header and end marker.
inline constexpr std::int32_t kEmptyIndexSize = kImageHeaderSize + kEndMarkerSize;

// The title records are followed by two zero bytes and then by zeros up to
// the next multiple of 16: the end of the image's first part. The
// description records end in four zero bytes.
inline constexpr std::int32_t kClosingZeroBytes = 2;
inline constexpr std::int32_t kFirstPartAlignment = 16;
inline constexpr std::int32_t kDescriptionTerminatorSize = 4;

// The capacity rule's quick estimate counts this many index bytes per
// event, as if every event had a day header and a service header of its
// own; only when that estimate fails is the index measured.
inline constexpr std::int32_t kEstimatedIndexBytesPerEvent = kServiceHeaderSize + kDayHeaderSize + kIndexEventSize;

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
