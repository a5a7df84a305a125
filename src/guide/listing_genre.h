#pragma once
// Genre codes and sound and picture flags of XMLTV programmes, from their
// category texts and their audio/stereo and video/aspect values.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvan {

// The genre code of one category text (Windows-1252): the first row of
// words, in a fixed order, one of whose words occurs in the text, with the
// letters A-Z and the umlauts compared without regard to case; 0 when none.
std::uint8_t genre_of_category(std::string_view text);

// AvFlags of a programme from its stereo value and its aspect ("16:9",
// "2.35:1"); either may be absent.
std::uint8_t av_flags_of(const std::optional<std::string>& stereo, const std::optional<std::string>& aspect);

}  // namespace korvan
