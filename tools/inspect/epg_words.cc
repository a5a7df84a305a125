/*
 * Looks up the German words for genre codes and for the sound and picture bits by fixed tables;
 * av_flag_words joins the sound mode and the single flags into one list.
 */
#include "inspect/epg_words.h"

#include <array>

namespace korvan::inspect {
namespace {

// Indexed by genre code, so the order is fixed. The literal with \xF6 is split because the
// following "d" would be read as another hex digit.
constexpr std::array<std::string_view, 16> kGenreNames = {
    "Unbekannt",
    "Actionfilm",
    "Animationsfilm",
    "Dokumentarfilm",
    "Drama",
    "Erotik",
    "Familie",
    "Fantasy",
    "Horrorfilm",
    "Kom\xF6"
    "die",
    "Literatur",
    "Musik",
    "Science-Fiction",
    "Tanz",
    "Thriller",
    "Western",
};

constexpr std::array<std::string_view, 4> kSoundModes = {"", "Mono", "Stereo", "Dolby Surround"};

struct FlagWord {
  std::uint8_t bit;
  std::string_view word;
};

// Table order is output order: 0x52 gives "Stereo, Dolby Digital 5.1, 16:9".
constexpr FlagWord kFlagWords[] = {
    {0x04, "Zweikanalton"}, {0x08, "Dolby Digital 2.0"}, {0x10, "Dolby Digital 5.1"}, {0x20, "4:3"}, {0x40, "16:9"},
};

}  // namespace

std::string_view genre_name(int code) {
  if (code < 0 || code >= static_cast<int>(kGenreNames.size())) return {};
  return kGenreNames[static_cast<std::size_t>(code)];
}

std::string av_flag_words(std::uint8_t av_flags) {
  std::string words(kSoundModes[av_flags & 0x03]);
  for (const FlagWord& flag : kFlagWords) {
    if ((av_flags & flag.bit) == 0) continue;
    if (!words.empty()) words += ", ";
    words += flag.word;
  }
  return words;
}

}  // namespace korvan::inspect
