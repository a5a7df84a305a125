#pragma once
// A programme's length as the two BCD bytes of a title record. Guides can
// give any numbers (a length of 1:75, an end long before the start), but a
// BCD byte holds only 0..99: the length is taken through its total of
// minutes, kept within 0:00..99:59, with minutes of 60 and more carried into
// the hours.

#include <algorithm>
#include <cstdint>

#include "image/byte_layout.h"

namespace korvan {

inline constexpr int kLongestDuration = 99 * 60 + 59;

struct DurationBytes {
  std::uint8_t hours = 0;    // BCD
  std::uint8_t minutes = 0;  // BCD
};

inline DurationBytes duration_bytes(int total_minutes) {
  const int minutes = std::clamp(total_minutes, 0, kLongestDuration);
  return DurationBytes{bcd_byte(minutes / 60), bcd_byte(minutes % 60)};
}

}  // namespace korvan
