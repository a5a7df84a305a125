/*
 * Turns three kinds of keyword line into fields of one programme. The title line has to come
 * first, because its handler clears whatever the programme held. The episode handler then
 * overwrites only the fields for which it finds text, so values from an earlier episode line can
 * survive, while the format handler replaces its flags as a whole. Searches run on raw bytes and
 * are case-sensitive.
 */
#include "guide/movieguide_lines.h"

#include <string>

#include "common/c_scan.h"
#include "guide/duration.h"

namespace korvan {
namespace {

// Genre names in code order; the first entry also means "none".
constexpr std::string_view MOVIEGUIDE_GENRES[] = {
    " - ",      "Unbekannt", "Actionfilm", "Animationsfilm", "Dokumentarfilm", "Drama",
    "Erotik",   "Familie",   "Fantasy",    "Horrorfilm",     "Kom\xF6" "die",  "Literatur",
    "Musik",    "Science-Fiction", "Tanz", "Thriller",       "Western",
};

// The umlaut is the single Latin-1 byte E4, so text in another encoding does not match.
constexpr std::string_view kDurationKey = "L\xE4nge: ";
constexpr std::string_view kGenreKey = "- Genre:";
constexpr std::string_view kEpisodeTitleEnd = " - Genre:";
// The episode title starts behind "Episode:", the keyword without its blank.
constexpr std::size_t kEpisodeTitleStart = 8;

}  // namespace

void handle_title_line(std::string_view line, std::size_t keyword_length, ProgrammeDraft& draft) {
  ProgrammeState& programme = draft.programme;
  programme.clear();
  draft.block_flags |= kSeenTitle;
  // Clamping the start keeps substr from throwing on a line shorter than the keyword. The cut
  // comes before the trim, so blanks left at the cut also go.
  std::string_view title = line.substr(std::min(keyword_length, line.size()), kMaxTitleLength);
  programme.title.assign(trim_trailing_blanks(title));
}

void handle_episode_line(std::string_view line, ProgrammeDraft& draft, Console& console) {
  ProgrammeState& programme = draft.programme;
  if (size_t at = line.find(kDurationKey); at != std::string_view::npos) {
    std::uint16_t hm[2] = {0, 0};
    scan_c(line.substr(at + kDurationKey.size()), "%hd:%hd", hm);
    draft.block_flags |= kSeenDuration;
    // Back to signed, so that 1:-30 gives 60 - 30 = 30 minutes and not a huge count.
    const int hours = static_cast<std::int16_t>(hm[0]);
    const int minutes = static_cast<std::int16_t>(hm[1]);
    const DurationBytes duration = duration_bytes(hours * 60 + minutes);
    programme.duration_hours = duration.hours;
    programme.duration_minutes = duration.minutes;
  }

  const size_t genre_key = line.find(kGenreKey);
  if (genre_key != std::string_view::npos) {
    // The genre text starts one byte behind the colon (normally a blank).
    size_t start = genre_key + kGenreKey.size();
    if (start < line.size()) ++start;
    std::string_view genre_text = line.substr(start);
    bool known = false;
    for (size_t position = 0; position < std::size(MOVIEGUIDE_GENRES); ++position) {
      if (genre_text.starts_with(MOVIEGUIDE_GENRES[position])) {
        // The first two names both yield 0, the later ones their position less one: "Drama" at
        // position 5 becomes 4.
        programme.genre = static_cast<std::uint8_t>(position == 0 ? 0 : position - 1);
        known = true;
        break;
      }
    }
    if (!known && programme.genre == 0) {
      console.out("\nNeues Genre: ");
      console.out(genre_text);
    }
  }

  size_t start = std::min(kEpisodeTitleStart, line.size());
  while (start < line.size() && line[start] == ' ') ++start;
  if (start < line.size() && line[start] == '-') return;
  // The first " - Genre:" holds the first "- Genre:" when a blank stands
  // before that; otherwise it lies behind it.
  size_t end = std::string_view::npos;
  if (genre_key != std::string_view::npos) {
    // In "Episode: Teil 1 - Genre: Drama" the key is found at 16 with a blank at 15, so the title
    // is bytes 9 to 14.
    end = genre_key > 0 && line[genre_key - 1] == ' ' ? genre_key - 1 : line.find(kEpisodeTitleEnd, genre_key);
  }
  // Without a genre key the old subtitle stays. An end before the start would wrap the unsigned
  // length.
  if (end != std::string_view::npos && end >= start) {
    std::string_view episode = line.substr(start, std::min(end - start, kMaxTitleLength));
    programme.subtitle.assign(trim_trailing_blanks(episode));
  }
}

void handle_format_line(std::string_view line, ProgrammeState& programme) {
  std::uint8_t flags = 0;
  // The sound modes exclude each other and the first match wins; the bits below are added: Stereo
  // with 16:9 gives 2 + 64 = 66.
  if (contains(line, "Mono")) {
    flags = 1;
  } else if (contains(line, "Stereo")) {
    flags = 2;
  } else if (contains(line, "Dolby Surround")) {
    flags = 3;
  }
  if (contains(line, "Zweikanalton")) flags |= 4;
  if (contains(line, "Dolby Digital 2.0")) flags |= 8;
  if (contains(line, "Dolby Digital 5.1")) flags |= 16;
  if (contains(line, "3:4")) flags |= 32;
  if (contains(line, "16:9")) flags |= 64;
  programme.av_flags = flags;
}

}  // namespace korvan
