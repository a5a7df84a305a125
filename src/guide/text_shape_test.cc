// Files that give no channel are told apart by what they look like.
#include "guide/text_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace korvan {
namespace {

// Puts the NUL that is the high byte of each character before or behind it. This holds for Latin-1
// bytes, whose UTF-16 code has the same value. No byte order mark is written.
std::string utf16(std::string_view ascii, bool big_endian) {
  std::string out;
  for (char c : ascii) {
    if (big_endian) out += '\0';
    out += c;
    if (!big_endian) out += '\0';
  }
  return out;
}

TEST(TextShape, BinaryDataUtf16AndCrLineEndsAreToldFromText) {
  const std::string guide = "Titel: Nachtzug\r\nEpisode: Teil 1 - L\xE4nge: 1:45\r\nZDF: 15.10./20:15\r\n";
  std::string png = "\x89PNG\r\n\x1A\n";
  // The literal holds NULs, so its length of 21 has to be given.
  png += std::string("\0\0\0\rIHDR\0\0\x01\0\0\0\0\xC8\x08\x06\0\0\0", 21);
  for (int i = 0; i < 200; ++i) png += static_cast<char>((i * 37) & 0xFF);
  // Each CR LF becomes CR CR, so no LF is left.
  std::string cr_only = guide;
  for (char& c : cr_only) {
    if (c == '\n') c = '\r';
  }
  struct Case {
    const char* what;
    std::string head;
    TextShape shape;
  };
  const Case cases[] = {
      {"Movieguide text", guide, TextShape::text},
      {"LF line ends", "ZDF: 15.10./20:15\nDarsteller: x\n", TextShape::text},
      {"empty", "", TextShape::text},
      {"one line without its end", "ZDF: 15.10./20:15", TextShape::text},
      {"Ctrl-Z at the end", guide + "\x1A", TextShape::text},
      {"a PNG picture", png, TextShape::binary},
      {"one NUL", std::string("Titel: A\0B\n", 11), TextShape::binary},
      {"UTF-16 big endian", utf16(guide, true), TextShape::utf16_without_mark},
      {"UTF-16 little endian", utf16(guide, false), TextShape::utf16_without_mark},
      {"CR line ends", cr_only, TextShape::cr_line_ends},
  };
  // One NUL in 11 bytes is too few for UTF-16, where at least half the pairs need one, but enough
  // for binary.
  for (const Case& c : cases) EXPECT_EQ(text_shape_of(c.head), c.shape) << c.what;
}

}  // namespace
}  // namespace korvan
