#pragma once
// The programme being assembled from guide lines, and the bits that say
// which of its parts have been seen.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvan {

inline constexpr std::size_t kMaxTitleLength = 63;
inline constexpr std::size_t kMaxDescriptionLength = 2040;

// block_flags bits.
inline constexpr std::int16_t kSeenTitle = 1;
inline constexpr std::int16_t kSeenDuration = 2;
inline constexpr std::int16_t kSeenChannel = 4;
inline constexpr std::int16_t kProgrammeComplete = kSeenTitle | kSeenDuration | kSeenChannel;

struct ProgrammeState {
  ProgrammeState() {
    title.reserve(kMaxTitleLength);
    subtitle.reserve(kMaxTitleLength);
    description.reserve(kMaxDescriptionLength);
  }
  void clear() {
    duration_hours = duration_minutes = genre = av_flags = 0;
    title.clear();
    subtitle.clear();
    description.clear();
  }

  std::uint8_t duration_hours = 0;    // BCD
  std::uint8_t duration_minutes = 0;  // BCD
  std::uint8_t genre = 0;             // 0..15
  std::uint8_t av_flags = 0;
  std::string title;        // at most 63 bytes
  std::string subtitle;     // at most 63 bytes
  std::string description;  // at most 2040 bytes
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
