/*
 * Turns a listing's category text into a genre number, and its stereo and aspect texts into one
 * byte of flags. Category text is folded to lower case once and then searched for known words at
 * any place in it; match() tries the words given to add() before the built-in table, and the first
 * hit wins. Sound and aspect use separate bits, so either may be missing.
 */
#include "guide/listing_genre.h"

#include <string>

#include "common/ascii.h"

namespace korvan {
namespace {

// A row with fewer than six words ends in empty views. The search must skip them, because an empty
// word is found in any text.
struct GenreWords {
  std::uint8_t genre;
  std::string_view words[6];
};

// In the order of the search; words in lower case, Windows-1252.
constexpr GenreWords kGenreWords[] = {
    {14, {"thriller", "krimi", "crime", "mystery"}},
    {15, {"western"}},
    {12, {"science-fiction", "science fiction", "sci-fi"}},
    {8, {"horror"}},
    {7, {"fantasy"}},
    {2, {"animation", "zeichentrick", "trickfilm", "cartoon", "anime"}},
    {5, {"erotik", "erotic"}},
    {9, {"kom\xF6" "die", "comedy", "sitcom", "satire", "kabarett"}},
    {11, {"musik", "music", "konzert", "concert"}},
    {13, {"tanz", "dance", "ballett", "ballet"}},
    {10, {"literatur", "literature"}},
    {3, {"dokumentar", "dokumentation", "doku", "documentary", "reportage"}},
    {6, {"familie", "family", "kinder", "children"}},
    {1, {"action", "abenteuer", "adventure"}},
    {4, {"drama", "melodram", "romance", "romanze"}},
};

// A-Z and the upper-case umlauts to lower case.
char fold_letter(char c) {
  // The cast is needed where char is signed: '\xC4' would be negative there and match no case.
  switch (static_cast<unsigned char>(c)) {
    case 0xC4:
      return '\xE4';
    case 0xD6:
      return '\xF6';
    case 0xDC:
      return '\xFC';
    default:
      return fold_ascii(c);
  }
}

// A number with optional decimals, all of `text` (no locale involved).
bool read_number(std::string_view text, double* value) {
  text = trim_xml_blanks(text);
  // At most 32 characters keep the value far within the range of a double.
  if (text.empty() || text.size() > 32) return false;
  bool digits = false, point = false;
  double v = 0, scale = 1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
      if (point) {
        // "1.85" is summed as 1 + 8 * 0.1 + 5 * 0.01.
        scale /= 10;
        v += (c - '0') * scale;
      } else {
        v = v * 10 + (c - '0');
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  *value = v;
  // A lone "." gets through the loop but has no digit, so it is refused; "16." and ".5" are
  // numbers.
  return digits;
}

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = fold_letter(c);
  return out;
}

// Expects folded text. The order of the rows decides between several hits: "krimikom\xF6die" gives
// 14 for "krimi" in the first row, not 9 for the comedy word further down.
std::optional<std::uint8_t> built_in_genre(const std::string& folded_text) {
  for (const GenreWords& row : kGenreWords) {
    for (std::string_view word : row.words) {
      if (!word.empty() && folded_text.find(word) != std::string::npos) return row.genre;
    }
  }
  return std::nullopt;
}

}  // namespace

// 0 stands for no match; the table's own genres run from 1 to 15.
std::uint8_t genre_of_category(std::string_view text) { return built_in_genre(folded(text)).value_or(0); }

const ListingGenreWords& ListingGenreWords::built_in() {
  static const ListingGenreWords words;
  return words;
}

// Folded on entry, because match() searches folded text, where a word with a capital letter would
// not be found.
void ListingGenreWords::add(std::string_view word, std::uint8_t genre) { words_.push_back(Word{folded(word), genre}); }

std::optional<std::uint8_t> ListingGenreWords::match(std::string_view text) const {
  const std::string folded_text = folded(text);
  for (const Word& word : words_) {
    if (folded_text.find(word.folded) != std::string::npos) return word.genre;
  }
  return built_in_genre(folded_text);
}

std::uint8_t av_flags_of(const std::optional<std::string>& stereo, const std::optional<std::string>& aspect) {
  std::uint8_t flags = 0;
  if (stereo) {
    struct Sound {
      std::string_view value;
      std::uint8_t flags;
    };
    static constexpr Sound kSounds[] = {{"mono", 1},     {"stereo", 2},    {"dolby", 3},
                                        {"surround", 3}, {"bilingual", 4}, {"dolby digital", 16}};
    const std::string_view value = trim_xml_blanks(*stereo);
    for (const Sound& sound : kSounds) {
      // The whole value must be equal, so "dolby digital" sets 16 without the 3 of "dolby".
      if (equal_ignoring_ascii_case(value, sound.value)) flags |= sound.flags;
    }
  }
  if (aspect) {
    const std::string_view value = *aspect;
    const std::size_t colon = value.find(':');
    double width = 0, height = 0;
    // Both sides of the colon must be numbers above zero, which also keeps the division below from
    // a zero height; otherwise no aspect flag is set.
    if (colon != std::string_view::npos && read_number(value.substr(0, colon), &width) &&
        read_number(value.substr(colon + 1), &height) && height > 0 && width > 0) {
      // "16:9" is about 1.78 and gives 64, "4:3" about 1.33 and gives 32.
      flags |= width / height >= 1.5 ? 64 : 32;
    }
  }
  return flags;
}

}  // namespace korvan
