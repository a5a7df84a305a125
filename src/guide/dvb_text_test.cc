// DVB text: each character table the first byte selects, the marks of the
// default table, control codes and the selectors that name no table here.
#include "guide/dvb_text.h"

#include <gtest/gtest.h>

#include <string>

namespace korvan {
namespace {

std::string decoded(const std::string& bytes) {
  return dvb_text_utf8({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST(DvbText, EachTableGivesItsCharacters) {
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"Nachtzug", "Nachtzug"},
      // ISO/IEC 6937: a mark before its letter, the euro sign at 0xA4, ß.
      {"M\xC8unchen \xA4 Stra\xFB" "e", "M\xC3\xBCnchen \xE2\x82\xAC Stra\xC3\x9F" "e"},
      {"\xC2" "e\xC3" "a\xCF" "c\xCB" "c", "\xC3\xA9\xC3\xA2\xC4\x8D\xC3\xA7"},
      // A mark with a letter it has no form with, and one at the end.
      {"\xC8" "q\xC1", "q"},
      {"\xC8" "1", "1"},
      // Unassigned positions of the default table.
      {"a\xC9" "b\xCC\xC0", "a?b??"},
      // Control codes go; the line break is a blank.
      {"Teil\x8A" "1\x86\x87", "Teil 1"},
      // C0 controls (a NUL among them) and DEL are no text in any table.
      {std::string("T\x00" "a\x18g\x7F", 6), "T?a?g?"},
      {std::string("\x11\x00\x41\x00\x00\x00\x18\x00\x7F\x00\x09", 11), "A???\t"},
      {std::string("\x15" "a\x00\x18\x7F" "b", 6), "a???b"},
      // The same within and after long runs of plain characters.
      {"Abendessen\x7F" "und ein Nachtzug\x18", "Abendessen?und ein Nachtzug?"},
      {"Der Pate, Teil\x8A" "zwei und drei \xC8" "u", "Der Pate, Teil zwei und drei \xC3\xBC"},
      // ISO/IEC 8859-5 (0x01), -9 (0x05), -15 (0x0B) and by 0x10 0x00 n.
      {"\x01\xB0\xB1", "\xD0\x90\xD0\x91"},
      {"\x05\xDD", "\xC4\xB0"},
      {"\x05" "Istanbul und \xDD" "zmir", "Istanbul und \xC4\xB0zmir"},
      {"\x0B\xA4\xE4", "\xE2\x82\xAC\xC3\xA4"},
      {std::string("\x10\x00\x02\xA9", 4), "\xC5\xA0"},
      {std::string("\x10\x00\x01\xE4\x8A\x85", 6), "\xC3\xA4 "},
      // An unassigned byte of a part (0xA5 of 8859-6 and of 8859-3).
      {"\x02\xA5", "?"},
      {std::string("\x10\x00\x03\xA5", 4), "?"},
      // UCS-2: control codes in the private area, the line break.
      {std::string("\x11\x00\x41\x20\xAC\xE0\x86\x00\xE4\xE0\x8A\x00\x42", 13), "A\xE2\x82\xAC\xC3\xA4 B"},
      // UTF-8, with its control codes and a broken byte.
      {"\x15\xC3\xA4\xEE\x82\x8A" "b\xFF", "\xC3\xA4 b?"},
      // Selectors of no table here: skipped, the rest read as ASCII.
      {"\x08\xE4" "ab", "?ab"},
      {std::string("\x10\x00\x0C\xE4" "a", 5), "?a"},
      {"\x12\xB0\xA1" "x", "??x"},
      {"\x1F\x01" "ab\x7F", "ab?"},
      {std::string("\x00" "ab", 3), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.bytes), c.utf8) << c.bytes;
}

}  // namespace
}  // namespace korvan
