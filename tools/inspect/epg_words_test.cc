/*
 * Checks both word lookups, including codes just outside the genre table and flag bytes with
 * several bits set.
 */
#include "inspect/epg_words.h"

#include <gtest/gtest.h>

namespace korvan::inspect {
namespace {

TEST(InspectEpgWords, GenreNames) {
  EXPECT_EQ(genre_name(0), "Unbekannt");
  EXPECT_EQ(genre_name(4), "Drama");
  // Compared as Windows-1252 bytes, with \xF6 as a single byte.
  EXPECT_EQ(genre_name(9),
            "Kom\xF6"
            "die");
  EXPECT_EQ(genre_name(15), "Western");
  EXPECT_EQ(genre_name(16), "");
  EXPECT_EQ(genre_name(-1), "");
}

TEST(InspectEpgWords, SoundAndPictureFlags) {
  struct {
    std::uint8_t flags;
    const char* words;
  } cases[] = {
      {0x00, ""},
      {0x42, "Stereo, 16:9"},
      {0x52, "Stereo, Dolby Digital 5.1, 16:9"},
      {0x03, "Dolby Surround"},
      {0x21, "Mono, 4:3"},
      {0x0C, "Zweikanalton, Dolby Digital 2.0"},
      {0xFF, "Dolby Surround, Zweikanalton, Dolby Digital 2.0, Dolby Digital 5.1, 4:3, 16:9"},
  };
  // 0x03 must give one sound mode, not "Mono, Stereo", and 0x0C has mode 0, so its list must not
  // start with a comma.
  for (const auto& c : cases) EXPECT_EQ(av_flag_words(c.flags), c.words) << int{c.flags};
}

}  // namespace
}  // namespace korvan::inspect
