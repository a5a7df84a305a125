/*
 * Counts whole multi-byte UTF-8 sequences and stray high bytes over the first lines given, the two
 * numbers from which the verdict is drawn. Counts add up from line to line until a reset.
 */
#include "guide/utf8_clue.h"

#include <cstdint>
#include <cstring>

namespace korvan {
namespace {

constexpr int kLinesLookedAt = 1000;

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void Utf8Clue::look_at(std::string_view line) {
  if (lines_seen_ >= kLinesLookedAt) return;
  ++lines_seen_;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Eight bytes of ASCII at a time: most of a line is.
    while (i + 8 <= line.size()) {
      std::uint64_t eight;
      std::memcpy(&eight, line.data() + i, 8);
      // Leaves i at the start of these eight bytes; the ASCII before the high byte is then stepped
      // over singly.
      if ((eight & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    if (i == line.size()) break;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead < 0x80) continue;
    // C0, C1 and F5 upwards begin no valid sequence, nor does a continuation byte.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                         : 0;
    bool whole = length != 0 && i + length <= line.size();
    for (std::size_t k = 1; whole && k < length; ++k) whole = continuation(static_cast<unsigned char>(line[i + k]));
    if (!whole) {
      // Only this byte is stray; the next one is judged afresh.
      ++stray_bytes_;
      continue;
    }
    ++sequences_;
    // The loop's own ++i steps over the last byte.
    i += length - 1;
  }
}

}  // namespace korvan
