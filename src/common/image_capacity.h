#pragma once
// The capacity rule's limits: what a conversion lets the image's first part
// (title records plus index) and its description records grow to. The
// conversion holds the image to them, and the image checker measures a
// finished image against the same numbers, so both live down here.

#include <cstdint>

namespace korvan {

// Titles plus index must stay within this many bytes.
inline constexpr std::int32_t TITLE_INDEX_CAPACITY = 458752;
// Room kept below the capacity when the measured index size is tested.
inline constexpr std::int32_t kCapacityReserve = 33;
// The description pool stays below this length.
inline constexpr std::int32_t DESCRIPTION_LIMIT = 2097088;

}  // namespace korvan
