/*
 * Each call steps the 64-bit state by a fixed amount and scrambles a copy, so the seed alone fixes
 * the sequence.
 */
#include "random_source.h"

namespace korvan::bench {

std::uint64_t RandomSource::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace korvan::bench
