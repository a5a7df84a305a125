#include "common/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace korvan {
namespace {

TEST(CodePage, ConvertsEveryRangeToUtf8) {
  struct {
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {"Nachtzug 20:15", "Nachtzug 20:15"},
      {"L\xE4nge: Kom\xF6"
       "die",
       "L\xC3\xA4nge: Kom\xC3\xB6"
       "die"},
      {"\x80", "\xE2\x82\xAC"},  // euro sign
      {"\x84"
       "a\x93",
       "\xE2\x80\x9E"
       "a\xE2\x80\x9C"},  // German quotes
      {"\x8A\x9A\x9F", "\xC5\xA0\xC5\xA1\xC5\xB8"},
      {"\x96\x97", "\xE2\x80\x93\xE2\x80\x94"},
      {"\x81\x8D\x8F\x90\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xA0\xDF\xFF", "\xC2\xA0\xC3\x9F\xC3\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windows1252_to_utf8(c.bytes), c.utf8) << c.bytes;
    // Back again, except the unassigned bytes.
    if (std::string_view(c.bytes) != "\x81\x8D\x8F\x90\x9D") {
      EXPECT_EQ(utf8_to_windows1252_or_question_mark(c.utf8), c.bytes) << c.bytes;
    }
  }
}

// Every byte the code page assigns comes back from its UTF-8 form; the five
// it leaves out come back as '?'.
TEST(CodePage, EveryByteThereAndBack) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    EXPECT_EQ(utf8_to_windows1252_or_question_mark(windows1252_to_utf8(byte)), unassigned ? "?" : byte) << b;
  }
}

TEST(CodePage, FromUtf8WithoutACodeInThePage) {
  struct {
    const char* utf8;
    const char* windows1252;
  } cases[] = {
      // U+4E2D, a cut sequence, a stray continuation byte.
      {"L\xC3\xA4nge \xE4\xB8\xAD \xC3 \x80.", "L\xE4nge ? ? ?."},
      {"\xC5\x81\xC4\x8D", "??"},    // letters the page lacks stay '?': no stand-in letter
      {"\xC2\x81", "?"},             // a C1 control is no character of the page
      {"\xF0\x9F\x98\x80!", "?!"},   // beyond the Basic Multilingual Plane
      {"\xE0\x80\xAF", "???"},       // an overlong form
      {"\xC0\x80", "??"},            // another, of NUL
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"ab\xE2\x82", "ab?"},         // unfinished at the end: one '?'
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_windows1252_or_question_mark(c.utf8), c.windows1252) << c.utf8;
}

TEST(CodePage, KeepsNulAndControlBytes) {
  EXPECT_EQ(windows1252_to_utf8(std::string_view("a\0\t\x7F", 4)), std::string("a\0\t\x7F", 4));
  EXPECT_EQ(utf8_to_windows1252_or_question_mark(std::string_view("a\0\t\x7F", 4)), std::string("a\0\t\x7F", 4));
}

TEST(CodePage, CharactersSplitBetweenPieces) {
  Utf8ToSingleBytes converter([](char32_t code) { return windows1252_byte(code).value_or('?'); });
  std::string out;
  converter.convert("K\xC3", out);
  converter.convert("\xA4se \xE2\x82", out);
  converter.convert("\xAC \xE2", out);
  converter.finish(out);
  EXPECT_EQ(out, "K\xE4se \x80 ?");
  // After the end, a new text.
  converter.convert("\xC3\xBC", out);
  converter.finish(out);
  EXPECT_EQ(out, "K\xE4se \x80 ?\xFC");
}

}  // namespace
}  // namespace korvan
