/*
 * Pins down the key rules with literal texts whose expected results were worked out by hand. The
 * first test covers the Movieguide builder and the record size, the next two the TVgenial builder,
 * and the last the packed form, which must separate keys that differ in a single part. The tests
 * share no state.
 */
#include "title_key.h"

#include <gtest/gtest.h>

#include <string>

namespace korvan::bench {
namespace {

TEST(TitleKey, MovieguideCutsAndTrimsAsTheReaderDoes) {
  const TitleKey key = movieguide_title_key("Nachtzug", "Teil 1", 4, 1, 45);
  EXPECT_EQ(key.title, "Nachtzug");
  EXPECT_EQ(key.subtitle, "Teil 1");
  EXPECT_EQ(key.record_length(), 20);  // 3 + 9 + 7, padded

  // The cut at 63 characters can leave a blank at the end, which goes.
  const std::string long_title = std::string(62, 'a') + " bcd";
  // The first 63 characters are 62 letters and the blank; trimming then leaves the 62 letters.
  EXPECT_EQ(movieguide_title_key(long_title, "", 0, 1, 0).title, std::string(62, 'a'));
  EXPECT_EQ(movieguide_title_key(" Der Pate", "", 0, 1, 0).title, " Der Pate");

  // An episode title equal to the title is not stored.
  EXPECT_EQ(movieguide_title_key("Heimat", "Heimat", 4, 1, 0).subtitle, "");
  // 3 + 2 + 1 is 6 and already even, while 3 + 3 + 1 is 7 and takes a pad byte.
  EXPECT_EQ(movieguide_title_key("ab", "", 0, 0, 0).record_length(), 6);
  EXPECT_EQ(movieguide_title_key("abc", "", 0, 0, 0).record_length(), 8);
}

TEST(TitleKey, TvgenialTakesGenreAndSubtitleFromTheDescription) {
  struct Case {
    const char* description;
    int genre;
    const char* subtitle;
  };
  // The late separator has its comma at index 31, one too far for its second blank to fall within
  // the 33 bytes searched. The Horrorfilm text has a comma with just one blank behind it, which
  // does not separate. The last row checks that a line end is tolerated.
  const Case cases[] = {
      {"Drama, USA", 4, "Drama, USA"},  // short: all of it is the subtitle
      {"Spielfilm, Frankreich", 0, "Spielfilm, Frankreich"},
      {"Krimiserie,  ein Kommissar ermittelt in der Stadt", 0, "Krimiserie"},
      {"0123456789012345678901234567890,  separator too late", 0, ""},
      {"Ein Drama mit Action und noch viel mehr Text dazu", 1, ""},
      {"Ein Horrorfilm mit Text, der lang genug ist dafuer", 8, ""},
      {"Nur Unbekannt", 0, "Nur Unbekannt"},
      {"Zeichentrick,  lang genug ist dieser Text auch\r\n", 2, "Zeichentrick"},
  };
  for (const Case& c : cases) {
    // 105 minutes split into 1 hour and 45 minutes, whatever the description holds.
    const TitleKey key = tvgenial_title_key("Titel", 105, c.description);
    EXPECT_EQ(key.genre, c.genre) << c.description;
    EXPECT_EQ(key.subtitle, c.subtitle) << c.description;
    EXPECT_EQ(key.duration_hours, 1);
    EXPECT_EQ(key.duration_minutes, 45);
  }
}

TEST(TitleKey, TvgenialTitleLosesLeadingBlanksAndHighBytes) {
  // 0xC4 is negative as a signed char and so falls under the same limit as the blanks.
  EXPECT_EQ(tvgenial_title_key("\xC4rger im Revier", 30, "x").title, "rger im Revier");
  // Only the front is stripped; unlike the Movieguide builder, this one keeps the blank at the end
  // of a title.
  EXPECT_EQ(tvgenial_title_key("  Titel ", 30, "x").title, "Titel ");
  EXPECT_EQ(tvgenial_title_key(std::string(70, 't'), 30, "x").title, std::string(63, 't'));
  // A subtitle equal to the title is dropped.
  EXPECT_EQ(tvgenial_title_key("Magazin", 30, "Magazin").subtitle, "");
}

TEST(TitleKey, PackedKeysDifferExactlyWhenTheKeysDo) {
  const TitleKey base = movieguide_title_key("Der Pate", "", 4, 2, 55);
  EXPECT_EQ(base.packed(), movieguide_title_key("Der Pate", "", 4, 2, 55).packed());
  EXPECT_NE(base.packed(), movieguide_title_key("Der Pate", "", 4, 2, 50).packed());
  EXPECT_NE(base.packed(), movieguide_title_key("Der Pate", "", 9, 2, 55).packed());
  EXPECT_NE(base.packed(), movieguide_title_key("Der Pate", "Teil 2", 4, 2, 55).packed());
  // Without a separator between the texts both keys would pack to the same bytes.
  EXPECT_NE(movieguide_title_key("ab", "c", 0, 0, 0).packed(),
            movieguide_title_key("a", "bc", 0, 0, 0).packed());
}

}  // namespace
}  // namespace korvan::bench
