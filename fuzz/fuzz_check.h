#pragma once
// What every fuzz target shares: a failed property ends the run at once
// with a message, so that the fuzzer keeps the input that broke it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

namespace korvan::fuzz {

[[noreturn]] inline void property_broken(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

inline void require(bool holds, const char* what) {
  if (!holds) property_broken(what);
}

// Splits the input at its record separators (0x1E) into at most `parts`
// pieces; the last piece takes the rest, separators included.
inline std::vector<std::string_view> split_input(std::span<const std::uint8_t> data, std::size_t parts) {
  std::string_view rest(reinterpret_cast<const char*>(data.data()), data.size());
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < parts) {
    const std::size_t at = rest.find('\x1e');
    if (at == std::string_view::npos) break;
    pieces.push_back(rest.substr(0, at));
    rest.remove_prefix(at + 1);
  }
  pieces.push_back(rest);
  return pieces;
}

}  // namespace korvan::fuzz
