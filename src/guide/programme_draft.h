#pragma once
// The programme being assembled from the lines of guide text (Movieguide
// or TVgenial), the bits that say which of its parts have been seen, and
// the channel line it belongs to.

#include <cstdint>
#include <string>
#include <string_view>

#include "channels/channel_table.h"
#include "guide/programme_state.h"

namespace korvan {

// block_flags bits.
inline constexpr std::int16_t kSeenTitle = 1;
inline constexpr std::int16_t kSeenDuration = 2;
inline constexpr std::int16_t kSeenChannel = 4;
inline constexpr std::int16_t kProgrammeComplete = kSeenTitle | kSeenDuration | kSeenChannel;

// The programme being assembled together with what the handlers learnt
// about it so far: which parts were seen and the channel line it airs on.
// The line handlers of both formats fill it; the commit consumes it.
struct ProgrammeDraft {
  ProgrammeState programme;
  std::int16_t block_flags = 0;  // kSeen* bits
  std::string channel_line;      // the whole line, channel prefix included
  int channel_row = kNoRow;      // the channel's row in the table
};

// Text helpers shared by the line handlers.
inline std::string_view trim_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}
inline bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

}  // namespace korvan
