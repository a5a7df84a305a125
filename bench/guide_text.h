#pragma once
// German programme texts for generated guides, in Windows-1252 bytes:
// titles, episode titles, descriptions, casts and production notes of the
// kind a TV guide carries. Everything is drawn from a RandomSource, so a seed
// fixes every byte.

#include <string>
#include <string_view>

#include "random_source.h"

namespace korvan::bench {

// A film title such as "Der letzte Zeuge"; about one in fifty is longer than
// the 63 characters a title record keeps.
std::string film_title(RandomSource& random);
// A series, or a daily show or news slot that runs many times.
std::string_view series_title(RandomSource& random);
std::string_view daily_show_title(RandomSource& random);
std::string episode_title(RandomSource& random);

// Sentences up to about `target_length` bytes (at most 2000).
std::string description_text(RandomSource& random, size_t target_length);
// A description length: mostly a few hundred bytes, some up to 2000.
size_t description_length(RandomSource& random);
// The same for a day listing, whose texts run shorter.
size_t short_description_length(RandomSource& random);

// First name and last name.
std::string person_name(RandomSource& random);
// "Name (Rolle), Name (Rolle), ..."
std::string cast_list(RandomSource& random);
// "USA 1999", "D/A 1974", ... with a year not after `latest_year`.
std::string production_note(RandomSource& random, int latest_year);
// The text of a "Bild- und Tonformate: " line, e.g. "Stereo, 16:9".
std::string_view av_format_text(RandomSource& random);

}  // namespace korvan::bench
