// "genre.txt": the user's words come before the built-in ones, lines that
// do not read are named and skipped, and the file is read like
// "sender.txt" (UTF-8 becomes Windows-1252).
#include "guide/genre_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace korvan {
namespace {

TEST(GenreFile, OwnWordsComeFirstAndBadLinesAreNamed) {
  const std::string text =
      "# eigene W\xF6rter\n"
      "\n"
      "Nachrichten,3\r\n"          // a word the built-in table lacks
      "  Krimi , 1 \n"             // before the built-in word "krimi" (14)
      "Magazin\n"                  // no code
      "Talkshow,16\n"              // beyond 15
      ",5\n"                       // no word
      "Show,x\n"
      "Kinder, Familie,0\n"        // the code follows the last comma
      "Kom\xF6" "die,11\n";
  ListingGenreWords words;
  CaptureConsole console;
  read_genre_text(text, words, console);
  struct {
    const char* category;
    std::optional<int> genre;
  } cases[] = {
      {"Nachrichten", 3},      {"NACHRICHTEN am Abend", 3}, {"Krimi", 1},     {"Krimiserie", 1},
      {"Thriller", 14},        {"Kinder, Familie", 0},      {"Kinder", 6},    {"KOM\xD6" "DIE", 11},
      {"Magazin", std::nullopt}, {"Talkshow", std::nullopt}, {"Show", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::uint8_t> genre = words.match(c.category);
    EXPECT_EQ(genre ? std::optional<int>(*genre) : std::nullopt, c.genre) << c.category;
  }
  const std::string expected_notes =
      "genre.txt Zeile 5 (\"Magazin\") wird \xFC" "bergangen: erwartet wird Wort,Genre mit einer Genre-Nummer von 0 "
      "bis 15.\n"
      "genre.txt Zeile 6 (\"Talkshow,16\") wird \xFC" "bergangen: erwartet wird Wort,Genre mit einer Genre-Nummer von "
      "0 bis 15.\n"
      "genre.txt Zeile 7 (\",5\") wird \xFC" "bergangen: erwartet wird Wort,Genre mit einer Genre-Nummer von 0 bis "
      "15.\n"
      "genre.txt Zeile 8 (\"Show,x\") wird \xFC" "bergangen: erwartet wird Wort,Genre mit einer Genre-Nummer von 0 "
      "bis 15.\n";
  EXPECT_EQ(console.err_text, expected_notes);
  EXPECT_EQ(console.out_text, "");
  // The built-in words alone know none of the new words.
  EXPECT_FALSE(ListingGenreWords::built_in().match("Nachrichten").has_value());
  EXPECT_EQ(ListingGenreWords::built_in().match("Krimi"), std::optional<std::uint8_t>(14));
}

TEST(GenreFile, AFileSavedAsUtf8IsReadAsWindows1252) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("korvan-genre-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBFGem\xC3\xBCse,7\n";
  ListingGenreWords words;
  CaptureConsole console;
  EXPECT_TRUE(load_genre_file(path.string(), words, console));
  std::filesystem::remove(path);
  EXPECT_EQ(words.match("Gem\xFCse"), std::optional<std::uint8_t>(7));
  EXPECT_NE(console.err_text.find("UTF-8"), std::string::npos) << console.err_text;
  // No file: the built-in words stay alone.
  ListingGenreWords none;
  EXPECT_FALSE(load_genre_file(path.string(), none, console));
  EXPECT_FALSE(none.has_own_words());
}

}  // namespace
}  // namespace korvan
