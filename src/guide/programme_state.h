#pragma once
// A programme as the commit takes it, whatever format it came from: its
// duration, genre, sound and picture flags and its three texts in
// Windows-1252.

#include <cstdint>
#include <string>
#include <string_view>

#include "image/records.h"

namespace korvan {

struct ProgrammeState {
  ProgrammeState() {
    title.reserve(kMaxTitleLength);
    subtitle.reserve(kMaxTitleLength);
  }
  void clear() {
    duration_hours = duration_minutes = genre = av_flags = 0;
    title.clear();
    subtitle.clear();
    description = {};
  }

  std::uint8_t duration_hours = 0;    // BCD
  std::uint8_t duration_minutes = 0;  // BCD
  std::uint8_t genre = 0;             // 0..15
  std::uint8_t av_flags = 0;
  std::string title;        // at most 63 bytes
  std::string subtitle;     // at most 63 bytes
  // At most 2040 bytes. Only the commit reads it, once: it is a view of
  // the text where it stands (the line just read, a listing programme's
  // text), which must stay until the commit.
  std::string_view description;
};

}  // namespace korvan
