#pragma once
// The CRC-32 of MPEG-2 sections (polynomial 0x04C11DB7, first value all
// ones, bits taken from the top, no final inversion). A section whose CRC
// field is right gives 0 over all its bytes, the CRC included.

#include <cstddef>
#include <cstdint>

namespace korvan {

std::uint32_t section_crc(const std::uint8_t* bytes, std::size_t size);

}  // namespace korvan
