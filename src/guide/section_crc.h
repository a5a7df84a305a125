#pragma once
// The CRC-32 of MPEG-2 sections (polynomial 0x04C11DB7, first value all
// ones, bits taken from the top, no final inversion). A section whose CRC
// field is right gives 0 over all its bytes, the CRC included. Where the
// processor multiplies without carries (x86's PCLMULQDQ), 64 bytes and more
// are folded by it, several times faster than the tables and without their
// 8 KiB in the cache, which a recording's video data keeps pushing out.

#include <cstddef>
#include <cstdint>

namespace korvan {

std::uint32_t section_crc(const std::uint8_t* bytes, std::size_t size);

// The CRC by tables alone, going on from `crc` (0xFFFFFFFF at the start).
std::uint32_t section_crc_by_tables(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size);

}  // namespace korvan
