/*
 * Turns raw programme text into the key that decides which programmes share a title record. Both
 * builders clip the texts to fixed lengths, fill in duration and genre, and end by dropping a
 * subtitle that repeats the title. The finished key then yields its record size and a flat string
 * for comparison. Nothing is kept between calls.
 */
#include "title_key.h"

#include <array>

namespace korvan::bench {
namespace {

constexpr size_t kTextLimit = 63;
constexpr size_t kDescriptionLimit = 2040;

// Names a TVgenial description is searched for, in the order that decides,
// with the GenreCode each gives.
constexpr std::array<std::string_view, 15> kTvgenialGenreNames = {
    "Action",   "Zeichentrick", "Dokumentar", "Drama",           "Erotik",
    "Familie",  "Fantasy",      "Horror",     "Comedy",          "Literatur",
    "Musikshow", "Science-Fiction", "Tanzfilm", "Thriller",      "Western"};

std::string_view cut(std::string_view text, size_t limit) { return text.substr(0, limit); }

std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view without_trailing_line_end(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// Must run after cutting and trimming: two long texts that agree in their first 63 bytes count as
// equal here.
void drop_subtitle_equal_to_title(TitleKey* key) {
  if (key->subtitle == key->title) key->subtitle.clear();
}

}  // namespace

int TitleKey::record_length() const {
  int length = 3 + static_cast<int>(title.size()) + 1;
  if (!subtitle.empty()) length += static_cast<int>(subtitle.size()) + 1;
  return length + (length & 1);
}

std::string TitleKey::packed() const {
  std::string bytes;
  bytes.reserve(title.size() + subtitle.size() + 8);
  bytes.push_back(static_cast<char>(genre));
  bytes.push_back(static_cast<char>(duration_hours));
  bytes.push_back(static_cast<char>(duration_minutes));
  bytes.append(title);
  // The NUL keeps the two texts apart, so "ab" with "c" packs differently from "a" with "bc".
  bytes.push_back('\0');
  bytes.append(subtitle);
  return bytes;
}

TitleKey movieguide_title_key(std::string_view title, std::string_view episode, std::uint8_t genre,
                              int duration_hours, int duration_minutes) {
  TitleKey key;
  key.genre = genre;
  key.duration_hours = duration_hours;
  key.duration_minutes = duration_minutes;
  // The cut comes before the trim because it can expose a blank at the new end. Leading blanks
  // stay.
  key.title = without_trailing_blanks(cut(title, kTextLimit));
  key.subtitle = without_trailing_blanks(cut(episode, kTextLimit));
  drop_subtitle_equal_to_title(&key);
  return key;
}

TitleKey tvgenial_title_key(std::string_view title, int duration_minutes,
                            std::string_view description_line) {
  TitleKey key;
  // Leading control bytes, blanks and every byte above 0x7F are passed over.
  while (!title.empty() && static_cast<signed char>(title.front()) <= 32) title.remove_prefix(1);
  key.title = cut(title, kTextLimit);
  key.duration_hours = duration_minutes / 60;
  key.duration_minutes = duration_minutes % 60;

  const std::string_view description =
      without_trailing_line_end(cut(description_line, kDescriptionLimit));
  // Table order decides, not the position in the text: "Ein Drama mit Action" gives 1 for Action,
  // not 4 for Drama. Without a match the genre stays 0.
  for (size_t i = 0; i < kTvgenialGenreNames.size(); ++i) {
    if (description.find(kTvgenialGenreNames[i]) != std::string_view::npos) {
      key.genre = static_cast<std::uint8_t>(i + 1);
      break;
    }
  }
  const std::string_view head = cut(description, 33);
  // At most 31 bytes are taken whole, even with a separator inside. In longer texts the comma and
  // its two blanks must lie within the first 33 bytes, so the comma is at index 30 at the latest;
  // otherwise there is no subtitle.
  if (description.size() < 32) {
    key.subtitle = head;
  } else if (const size_t comma = head.find(",  "); comma != std::string_view::npos) {
    key.subtitle = head.substr(0, comma);
  }
  drop_subtitle_equal_to_title(&key);
  return key;
}

}  // namespace korvan::bench
