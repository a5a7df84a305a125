#pragma once
// Reads an EPG image from its bytes and checks every structural rule of its
// layout, in reading order: header, index, title records, zero fill,
// description records, terminator. The first rule broken ends the reading
// and is named with its byte offset; everything read up to there stays
// available. No read reaches outside the given bytes, whatever they hold.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "inspect/image_contents.h"

namespace korvan::inspect {

struct Violation {
  std::uint64_t offset = 0;
  std::string text;  // UTF-8: what was found and what was expected there
};

struct ImageCheck {
  std::optional<Violation> violation;
  ImageContents contents;  // complete only when there is no violation
  bool sound() const { return !violation.has_value(); }
};

ImageCheck check_image(std::span<const std::uint8_t> bytes);

}  // namespace korvan::inspect
