/*
 * Converts between Windows-1252 and UTF-8 with one table for 0x80..0x9F, read by index in one
 * direction and searched in the other. Neither direction fails: what has no counterpart becomes a
 * replacement character.
 */
#include "inspect/windows1252.h"

#include <array>
#include <cstdint>

namespace korvan::inspect {
namespace {

constexpr char32_t kUnassigned = 0xFFFD;

// 0x80..0x9F: the only range where the code page differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC,      kUnassigned, 0x201A, 0x0192, 0x201E, 0x2026,      0x2020, 0x2021,       // 80-87
    0x02C6,      0x2030,      0x0160, 0x2039, 0x0152, kUnassigned, 0x017D, kUnassigned,  // 88-8F
    kUnassigned, 0x2018,      0x2019, 0x201C, 0x201D, 0x2022,      0x2013, 0x2014,       // 90-97
    0x02DC,      0x2122,      0x0161, 0x203A, 0x0153, kUnassigned, 0x017E, 0x0178,       // 98-9F
};

// Handles codes up to 0xFFFF, which covers the table and Latin-1. 0x20AC takes the last branch and
// becomes E2 82 AC.
void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string windows1252_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x80 && byte <= 0x9F) {
      append_utf8(out, kHighControlRange[byte - 0x80]);
    } else {
      append_utf8(out, byte);
    }
  }
  return out;
}

std::string utf8_to_windows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    // A length of 0 marks a byte that cannot start a sequence, such as a stray continuation byte.
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool whole = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!whole) {
      out += '?';
      // Only one byte is skipped, so a valid character right after a cut sequence survives: C3
      // followed by a blank gives "? ".
      ++i;
      continue;
    }
    i += length;
    // U+0080..U+009F are left out because the code page puts other characters at those bytes; the
    // search below finds none and gives '?'.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      out += static_cast<char>(code);
      continue;
    }
    char byte = '?';
    for (std::size_t k = 0; k < kHighControlRange.size(); ++k) {
      // Without the second test U+FFFD would match the unassigned slots and come out as a byte
      // with no meaning.
      if (kHighControlRange[k] == code && code != kUnassigned) byte = static_cast<char>(0x80 + k);
    }
    out += byte;
  }
  return out;
}

}  // namespace korvan::inspect
