#pragma once
// A small deterministic random source for generated guides. The standard
// library's distributions differ between implementations, so the same seed
// must give the same guide everywhere: everything here is plain integer
// arithmetic on a SplitMix64 sequence.

#include <cstdint>

namespace korvan::bench {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next();
  // Uniform in [0, n); n must be positive. The slight bias of the modulo is
  // of no concern for test data.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
  // Uniform in [low, high].
  int between(int low, int high) {
    return low + static_cast<int>(below(static_cast<std::uint32_t>(high - low + 1)));
  }
  // True with the given chance in percent.
  bool percent(unsigned chance) { return below(100) < chance; }

 private:
  std::uint64_t state_;
};

}  // namespace korvan::bench
