#pragma once
// Reads an EPG image from its bytes and checks every rule of its layout, in
// reading order: header, index, title records, zero fill, description
// records, terminator. Findings are of two kinds:
// - structural faults: what a reader needs to walk the image without
//   leaving it or misreading it (magic and header, group lengths and end
//   markers, title offsets on the start of a title record, title records
//   back to back, the zero fill, description record lengths and back
//   references, the terminator and the file size). The first one ends the
//   reading and makes the image invalid; everything read up to there stays
//   available.
// - content oddities: values the walk does not depend on (times and
//   durations that are not BCD or out of range, genre codes beyond the
//   table, AvFlags bit 7, titles longer than 63 bytes, the order of events,
//   days, services, networks and description records). Images of older
//   versions or other tools may hold them; they are listed and the reading
//   goes on.
// No read reaches outside the given bytes, whatever they hold.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/image_contents.h"

namespace korvan::check {

struct Finding {
  std::uint64_t offset = 0;
  std::string text;  // UTF-8: what was found and what was expected there
};

struct ImageCheck {
  std::optional<Finding> fault;   // the first structural fault
  std::vector<Finding> oddities;  // content oddities, in reading order
  ImageContents contents;         // complete only when there is no fault
  bool valid() const { return !fault.has_value(); }
};

ImageCheck check_image(std::span<const std::uint8_t> bytes);

}  // namespace korvan::check
