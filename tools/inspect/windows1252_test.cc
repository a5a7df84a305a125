/*
 * Checks both directions of the conversion: each byte range there and back, UTF-8 input the code
 * page cannot hold, and control bytes that must pass unchanged.
 */
#include "inspect/windows1252.h"

#include <gtest/gtest.h>

namespace korvan::inspect {
namespace {

TEST(InspectWindows1252, ConvertsEveryRangeToUtf8) {
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xF6" and
  // "die" in one piece would read the 'd' as part of the number.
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
      // The unassigned bytes are exempt since they become U+FFFD, which comes back as '?'.
      EXPECT_EQ(utf8_to_windows1252(c.utf8), c.bytes) << c.bytes;
    }
  }
}

TEST(InspectWindows1252, FromUtf8WithoutACodeInThePage) {
  // U+4E2D, a cut sequence, a stray continuation byte.
  EXPECT_EQ(utf8_to_windows1252("L\xC3\xA4nge \xE4\xB8\xAD \xC3 \x80."), "L\xE4nge ? ? ?.");
}

TEST(InspectWindows1252, KeepsNulAndControlBytes) {
  // The explicit length of 4 is needed because a plain C string would end at the NUL.
  EXPECT_EQ(windows1252_to_utf8(std::string_view("a\0\t\x7F", 4)), std::string("a\0\t\x7F", 4));
}

}  // namespace
}  // namespace korvan::inspect
