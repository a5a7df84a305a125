#pragma once
// What the beginning of a guide that is not a listing looks like, for the
// report of a conversion that found no channel in it: text, binary data
// (a picture, a program), UTF-16 without a byte order mark (which a
// listing check does not take for a listing), or text whose lines end in
// CR alone (as old Mac files do). Such files are read as any other guide
// text; the shape only names the likely reason.

#include <cstddef>
#include <string_view>

namespace korvan {

enum class TextShape { text, binary, utf16_without_mark, cr_line_ends };

// Bytes of the beginning that the shape is told from.
inline constexpr std::size_t kTextShapeHead = 4096;

// The shape of a guide whose first bytes (after unpacking) are `head`.
TextShape text_shape_of(std::string_view head);

}  // namespace korvan
