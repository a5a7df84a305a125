#pragma once
// The words behind an image's genre codes and sound and picture bits, as the
// guides name them. Texts are Windows-1252 bytes, like the image's own.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvan::inspect {

// The Movieguide name of a genre code 0..15; empty for any other code.
std::string_view genre_name(int code);

// The guide keywords of the set bits, joined by ", "; empty when no bit is
// set. Bits 0-1 are one sound mode; bit 7 has no word.
std::string av_flag_words(std::uint8_t av_flags);

}  // namespace korvan::inspect
