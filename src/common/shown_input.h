#pragma once
// Texts from the input that a message on standard error shows (a channel
// name or id, a row of "sender.txt"): cut to a length that a line can
// take, so that a hostile file cannot make a message as long as itself.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvan {

// Bytes of an input text that a message shows.
inline constexpr std::size_t kShownInputBytes = 100;
// What stands for the rest of a cut text: the ellipsis of Windows-1252.
inline constexpr std::string_view kCutMark = "\x85";

// `text` when it has at most `max_bytes`, else its first `max_bytes`
// followed by kCutMark.
std::string shown_input(std::string_view text, std::size_t max_bytes = kShownInputBytes);

}  // namespace korvan
