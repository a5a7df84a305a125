#include "guide/text_shape.h"

namespace korvan {
namespace {

// Control bytes that guide text carries: TAB, LF, FF, CR, and the Ctrl-Z
// that ends a file in Windows text mode.
bool text_control(unsigned char byte) {
  return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == 0x1A;
}

// UTF-16 text of mostly Latin characters has a NUL in every other byte:
// in the first of each pair for big endian, in the second for little
// endian, and almost never in the other.
bool looks_like_utf16(std::string_view head) {
  const std::size_t pairs = head.size() / 2;
  if (pairs < 2) return false;
  std::size_t first = 0, second = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    first += head[2 * i] == '\0';
    second += head[2 * i + 1] == '\0';
  }
  const auto mostly = [pairs](std::size_t nuls, std::size_t other) { return nuls * 2 >= pairs && other * 16 <= nuls; };
  return mostly(first, second) || mostly(second, first);
}

}  // namespace

TextShape text_shape_of(std::string_view head) {
  head = head.substr(0, kTextShapeHead);
  if (looks_like_utf16(head)) return TextShape::utf16_without_mark;
  std::size_t controls = 0;
  bool nul = false, cr = false, lf = false;
  for (char c : head) {
    const auto byte = static_cast<unsigned char>(c);
    nul = nul || byte == 0;
    cr = cr || byte == '\r';
    lf = lf || byte == '\n';
    if ((byte < 0x20 && !text_control(byte)) || byte == 0x7F) ++controls;
  }
  // Text has no NUL and next to no other control bytes.
  if (nul || controls * 32 > head.size()) return TextShape::binary;
  if (cr && !lf) return TextShape::cr_line_ends;
  return TextShape::text;
}

}  // namespace korvan
