#include "guide/section_crc.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KORVAN_CARRYLESS_CRC 1
#endif

namespace korvan {
namespace {

constexpr std::uint64_t kPolynomial = 0x104C11DB7u;  // with its x^32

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

#if KORVAN_CARRYLESS_CRC

// x^n modulo the polynomial: multiplying by it moves a remainder n bits on.
constexpr std::uint64_t x_power(int n) {
  std::uint64_t r = 1;
  for (int i = 0; i < n; ++i) {
    r <<= 1;
    if ((r >> 32) != 0) r ^= kPolynomial;
  }
  return r;
}

// The sixteen bytes in the other order: x86 keeps the first byte lowest.
__attribute__((target("pclmul,ssse3"))) inline __m128i reversed(__m128i x) {
  return _mm_shuffle_epi8(x, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// Sixteen bytes as a polynomial of degree below 128, the first byte's top
// bit the highest coefficient.
__attribute__((target("pclmul,ssse3"))) inline __m128i block_at(const std::uint8_t* bytes) {
  return reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// x moved on by the bits `powers` stand for: its high half times the high
// power, its low half times the low one (each product below 96 bits), so
// that the sum keeps x's remainder.
__attribute__((target("pclmul,ssse3"))) inline __m128i fold(__m128i x, __m128i powers) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, powers, 0x11), _mm_clmulepi64_si128(x, powers, 0x00));
}

// At least 64 bytes: four blocks folded side by side 64 bytes at a time,
// then together, then single blocks; the rest by the tables. The blocks
// carry the bytes' polynomial (the first value folded into the first four
// bytes) modulo the CRC polynomial; the tables turn the last one into the
// CRC of what it stands for.
__attribute__((target("pclmul,ssse3"))) std::uint32_t crc_by_carryless_multiply(const std::uint8_t* bytes,
                                                                                 std::size_t size) {
  const __m128i by_64_bytes = _mm_set_epi64x(static_cast<long long>(x_power(512 + 64)),
                                             static_cast<long long>(x_power(512)));
  const __m128i by_16_bytes = _mm_set_epi64x(static_cast<long long>(x_power(128 + 64)),
                                             static_cast<long long>(x_power(128)));
  __m128i x0 = _mm_xor_si128(block_at(bytes), _mm_set_epi32(-1, 0, 0, 0));
  __m128i x1 = block_at(bytes + 16);
  __m128i x2 = block_at(bytes + 32);
  __m128i x3 = block_at(bytes + 48);
  std::size_t i = 64;
  for (; i + 64 <= size; i += 64) {
    x0 = _mm_xor_si128(fold(x0, by_64_bytes), block_at(bytes + i));
    x1 = _mm_xor_si128(fold(x1, by_64_bytes), block_at(bytes + i + 16));
    x2 = _mm_xor_si128(fold(x2, by_64_bytes), block_at(bytes + i + 32));
    x3 = _mm_xor_si128(fold(x3, by_64_bytes), block_at(bytes + i + 48));
  }
  __m128i x = _mm_xor_si128(fold(x0, by_16_bytes), x1);
  x = _mm_xor_si128(fold(x, by_16_bytes), x2);
  x = _mm_xor_si128(fold(x, by_16_bytes), x3);
  for (; i + 16 <= size; i += 16) x = _mm_xor_si128(fold(x, by_16_bytes), block_at(bytes + i));
  alignas(16) std::uint8_t folded[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(folded), reversed(x));
  std::uint32_t crc = 0;
  for (const std::uint8_t byte : folded) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ byte];
  return section_crc_by_tables(crc, bytes + i, size - i);
}

bool has_carryless_multiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return has;
}

#endif

}  // namespace

std::uint32_t section_crc_by_tables(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size) {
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

std::uint32_t section_crc(const std::uint8_t* bytes, std::size_t size) {
#if KORVAN_CARRYLESS_CRC
  if (size >= 64 && has_carryless_multiply()) return crc_by_carryless_multiply(bytes, size);
#endif
  return section_crc_by_tables(0xFFFFFFFFu, bytes, size);
}

}  // namespace korvan
