#include "guide/section_crc.h"

#include <array>

namespace korvan {
namespace {

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// tables[0][b] is the CRC step of byte b; tables[k][b] that of byte b
// followed by k zero bytes, so that eight bytes take eight lookups that do
// not wait on each other.
constexpr CrcTables make_tables() {
  CrcTables tables{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    tables[0][byte] = crc;
  }
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
      const std::uint32_t before = tables[k - 1][byte];
      tables[k][byte] = (before << 8) ^ tables[0][before >> 24];
    }
  }
  return tables;
}

constexpr CrcTables kTables = make_tables();

std::uint32_t big_endian_word(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

std::uint32_t section_crc(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint32_t high = crc ^ big_endian_word(bytes + i);
    const std::uint8_t* low = bytes + i + 4;
    crc = kTables[7][high >> 24] ^ kTables[6][(high >> 16) & 0xFF] ^ kTables[5][(high >> 8) & 0xFF] ^
          kTables[4][high & 0xFF] ^ kTables[3][low[0]] ^ kTables[2][low[1]] ^ kTables[1][low[2]] ^ kTables[0][low[3]];
  }
  for (; i < size; ++i) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ bytes[i]];
  return crc;
}

}  // namespace korvan
