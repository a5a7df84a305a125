#pragma once
// Where a guide lies in the receiver's memory. The uploads write it there,
// the receiver emulator keeps its memory from there on, and the image's own
// header points into it.

#include <cstdint>

namespace korvan {

// Device address of the image's first byte in receiver memory.
inline constexpr std::uint32_t DEVICE_BASE = 0x9C000000u;

}  // namespace korvan
