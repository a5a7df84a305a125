#pragma once
// "genre.txt" beside "sender.txt": the user's own words for the genres of
// listing categories, one `word,code` line each (code 0 to 15), tried in
// their order before the built-in words. Lines that begin with '#' and
// blank lines are passed over; a line that does not read is named on
// standard error and skipped.

#include <string>
#include <string_view>

#include "common/console.h"
#include "guide/listing_genre.h"

namespace korvan {

// Adds the words of a "genre.txt" text (Windows-1252) to `words`.
void read_genre_text(std::string_view text, ListingGenreWords& words, Console& console);

// Reads the file at `path` (encoding as "sender.txt"); false when there is
// none.
bool load_genre_file(const std::string& path, ListingGenreWords& words, Console& console);

}  // namespace korvan
