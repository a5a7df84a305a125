/*
 * Runs both searches of tvgenial_genre against each other and against known codes. A fixed table
 * pins the rule itself, a second test moves each name through the offsets of the block-wise
 * search, and a third feeds random texts to both searches. The slow search serves as the
 * yardstick: where the two differ, the fast one has lost or invented a name.
 */
#include "guide/tvgenial_genre.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace korvan {
namespace {

TEST(TvgenialGenre, FirstNameOfTheListThatOccursAnywhere) {
  // The text is a std::string because one case holds a zero byte: "Erot", the zero byte and "ik"
  // must not pass for a name, while the "Erotik" behind it must still be found and give 5.
  struct {
    std::string text;
    int genre;
  } cases[] = {
      {"", 0},
      {"Spielfilm, Frankreich", 0},
      {"Action", 1},
      {"Western", 15},
      {"Ein Western, danach ein Drama", 4},
      {"Ein Drama mit Action", 1},
      {"Familienfilm mit Fantasy", 6},
      {"Fantasy und Familie", 6},
      {"Thriller oder Tanzfilm", 13},
      {"Science-Fiction", 12},
      {"Science Fiction", 0},
      {"action, drama, WESTERN", 0},
      {"Actio", 0},
      {"Ein Dram", 0},
      {"Sch\xF6ne Com\xE9" "dy, Comedy", 9},
      {"\xC1" "ction \xC4" "rger", 0},
      {"Dokumentarfilm \xFC" "ber Horror", 3},
      {"Zeichentrick", 2},
      {"Zeichentric", 0},
      {"Unbekannt", 0},
      {" - ", 0},
      {std::string("Erot") + '\0' + "ik, Erotik", 5},
  };
  for (const auto& c : cases) {
    for (GenreSearch search : {GenreSearch::one_pass, GenreSearch::name_by_name}) {
      EXPECT_EQ(tvgenial_genre(c.text, search), c.genre) << c.text;
    }
  }
}

// Every name at every offset within a word of eight bytes, at the very end
// and with bytes from 0x80 on around it.
TEST(TvgenialGenre, NamesAtEveryOffset) {
  // The names stand in list order without the two leading entries that are not searched, so index
  // n has code n + 1: "Action" at 0 gives 1, "Western" at 14 gives 15. A new genre must be added
  // here at the same place.
  const std::vector<std::string> names = {"Action",   "Zeichentrick", "Dokumentar",      "Drama",    "Erotik",
                                          "Familie",  "Fantasy",      "Horror",          "Comedy",   "Literatur",
                                          "Musikshow", "Science-Fiction", "Tanzfilm", "Thriller", "Western"};
  for (std::size_t n = 0; n < names.size(); ++n) {
    // Offsets 0 to 16 carry the start of a name across a whole 16-byte block and into the next
    // one.
    for (std::size_t offset = 0; offset < 17; ++offset) {
      const std::string lead(offset, '\xE4');
      for (const std::string& text : {lead + names[n], lead + names[n] + "\xDF" "e Zeit", "Tag " + lead + names[n]}) {
        EXPECT_EQ(tvgenial_genre(text), n + 1) << text;
      }
      // Without its last byte a name still passes the look-ups of its first three bytes, so only
      // the full comparison can turn it away.
      EXPECT_EQ(tvgenial_genre(lead + names[n].substr(0, names[n].size() - 1)), 0) << names[n] << " cut short";
    }
  }
}

// Texts made of name pieces, whole names, capitals and bytes from 0x80 on:
// both searches agree on every one.
TEST(TvgenialGenre, BothSearchesAgree) {
  const std::vector<std::string> pieces = {
      "Action", "Acti",    "Drama", "Dra", "Dokumentar", "Doku",  "Fam",     "Familie", "Fantasy", "Fan",
      "Thr",    "Thriller", "T",    "Ta",  "Tanzfilm",   "Western", "We",    "Science-Fiction", "Science",
      "Comedy", "Co",      "Horror", "Ho", "Literatur",  "Lit",   "Musikshow", "Mus",  "Zeichentrick", "Zeich",
      "Erotik", "Ero",     " ",     ", ", "\xC4",        "\xC1",  "\xE9",    "der ",    "Die ",    "\n",
  };
  // The fixed seed repeats the same texts on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937 random(15);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  std::vector<int> seen(16);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Up to 40 pieces make texts long enough for the loop over 64 bytes, which needs at least 66;
    // the texts of the other tests here are shorter.
    for (int i = length(random); i > 0; --i) text += pieces[pick(random)];
    const int one_pass = tvgenial_genre(text, GenreSearch::one_pass);
    ASSERT_EQ(one_pass, tvgenial_genre(text, GenreSearch::name_by_name)) << text;
    ++seen[one_pass];
  }
  // Agreement would prove little if some genre never came up, so each code from 1 to 15 must have
  // been seen.
  for (int code = 1; code < 16; ++code) EXPECT_GT(seen[code], 0) << "no text of genre " << code;
}

}  // namespace
}  // namespace korvan
