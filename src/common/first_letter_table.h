#pragma once
// For characters that Windows-1252 lacks: the Windows-1252 byte of the
// first character of their full canonical decomposition, where that one
// is in Windows-1252. Generated from the Unicode Character Database by
// first_letter_table.py; sorted by code.

#include <cstddef>
#include <cstdint>

namespace korvan {

struct FirstLetter {
  char32_t code;
  std::uint8_t byte;
};

extern const FirstLetter kFirstLetters[];
extern const std::size_t kFirstLetterCount;

}  // namespace korvan
