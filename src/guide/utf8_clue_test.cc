#include "guide/utf8_clue.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(Utf8Clue, TellsUtf8FromTheCodePage) {
  struct {
    const char* text;
    bool utf8;
  } cases[] = {
      {"Episode: - Genre: Kom\xC3\xB6" "die - L\xC3\xA4nge: 1:45", true},
      {"\xEF\xBB\xBFTitel: Nachtzug", true},  // byte order mark
      {"Episode: - Genre: Kom\xF6" "die - L\xE4nge: 1:45", false},
      {"Titel: Nachtzug", false},                       // plain ASCII says nothing
      {"L\xC3\xA4nge: 1:45 und M\xFC" "nchen", false},  // a stray code-page byte
      {"abgeschnitten \xC3", false},
      // Sequences and stray bytes after long runs of ASCII, and at the end.
      {"Produktionsland: USA 1955, Regie: Maximilian K\xC3\xBChn", true},
      {"Produktionsland: USA 1955, Regie: Maximilian K\xC3\xBChn und 12345678\xFC", false},
      {"Produktionsland: USA 1955, Regie: Maximilian K\xC3\xBC", true},
      {"Produktionsland: USA 1955, Regie: Maximilian 1234567\xC3", false},
  };
  for (const auto& c : cases) {
    Utf8Clue clue;
    clue.look_at(c.text);
    EXPECT_EQ(clue.looks_like_utf8(), c.utf8) << c.text;
  }
}

}  // namespace
}  // namespace korvan
