#pragma once
// The identity under which the conversion stores a programme's title record
// (genre, duration, title, subtitle), derived from the text a generated guide
// holds the way the conversion reads it. Two programmes with equal keys share
// one title record; the generator predicts repeats and the image's first part
// from these keys.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvan::bench {

struct TitleKey {
  std::uint8_t genre = 0;
  int duration_hours = 0;
  int duration_minutes = 0;
  std::string title;
  std::string subtitle;  // empty: none stored

  // Bytes of the title record: three leading bytes, title and NUL, subtitle
  // and NUL when present, padded to an even length.
  int record_length() const;
  // One string that is equal exactly for equal keys.
  std::string packed() const;
};

// Movieguide: `title` as behind "Titel: ", `episode` as the episode title in
// front of " - Genre:" (empty for none), the GenreCode the genre name gives.
TitleKey movieguide_title_key(std::string_view title, std::string_view episode, std::uint8_t genre,
                              int duration_hours, int duration_minutes);

// TVgenial: the title column of a programme line, its duration in minutes and
// the description line that follows it (without line end). Genre and
// subtitle come out of the description.
TitleKey tvgenial_title_key(std::string_view title, int duration_minutes,
                            std::string_view description_line);

}  // namespace korvan::bench
