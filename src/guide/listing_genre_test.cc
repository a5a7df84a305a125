/*
 * Checks genre_of_category and av_flags_of against tables of inputs and expected codes; a failing
 * row is reported by its input.
 */
#include "guide/listing_genre.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(ListingGenre, FirstRowWithAWordInTheText) {
  // The texts are Windows-1252. A literal is split after an umlaut escape when a D follows,
  // because the hex escape would otherwise take that letter as a further digit.
  struct {
    const char* category;
    int genre;
  } cases[] = {
      {"Spielfilm, Krimi", 14}, {"Tragikom\xF6" "die", 9}, {"Movie / Drama", 4},  {"Nachrichten", 0},
      {"KOM\xD6" "DIE", 9},      {"Science Fiction", 12},  {"Sci-Fi", 12},        {"Zeichentrick", 2},
      {"Crime drama", 14},       {"Dokumentation", 3},     {"Kinder", 6},         {"Western", 15},
      {"Action-Kom\xF6" "die", 9},     {"Musical", 11},          {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(genre_of_category(c.category), c.genre) << c.category;
}

TEST(ListingGenre, SoundAndPictureFlags) {
  // In these rows a ratio up to 1.4 gives 32 and one from 1.5 gives 64; malformed ones give 0. The
  // last row adds 2 for stereo and 64 for 16:9.
  struct {
    std::optional<std::string> stereo;
    std::optional<std::string> aspect;
    int flags;
  } cases[] = {
      {"mono", {}, 1},       {" Stereo ", {}, 2},         {"dolby", {}, 3},    {"surround", {}, 3},
      {"bilingual", {}, 4},  {"DOLBY DIGITAL", {}, 16},   {"quadro", {}, 0},   {{}, "16:9", 64},
      {{}, "4:3", 32},       {{}, "2.35:1", 64},          {{}, "3:2", 64},     {{}, "1.4:1", 32},
      {{}, "16/9", 0},       {{}, "16:0", 0},             {{}, "x:1", 0},      {"stereo", "16:9", 66},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(av_flags_of(c.stereo, c.aspect), c.flags) << c.stereo.value_or("-") << " " << c.aspect.value_or("-");
  }
}

}  // namespace
}  // namespace korvan
