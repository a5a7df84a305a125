#pragma once
// Texts in an image are Windows-1252 bytes; the listing shows them on a
// UTF-8 terminal.

#include <string>
#include <string_view>

namespace korvan::inspect {

// Converts every byte to its UTF-8 form: 0x00..0x7F unchanged, 0x80..0x9F
// through the code page's own table (the five unassigned bytes become
// U+FFFD), 0xA0..0xFF to U+00A0..U+00FF.
std::string windows1252_to_utf8(std::string_view bytes);

// The reverse, for the checker's UTF-8 texts shown by a program that speaks
// Windows-1252: characters the code page lacks, and bytes that are no
// UTF-8, become '?'.
std::string utf8_to_windows1252(std::string_view text);

}  // namespace korvan::inspect
