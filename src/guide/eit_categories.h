#pragma once
// What the content and component descriptors of an event say in the
// image's terms: the genre from the first pair of content nibbles, and the
// sound and picture flags from the components.

#include <cstdint>

namespace korvan {

// The image's genre (0..15) of a content descriptor's first nibble pair
// (level 1 in the high nibble).
std::uint8_t eit_genre(std::uint8_t nibbles);

// The flags of an event's components, fed in the order of its loop. The
// sound mode (bits 0-1) comes from the first audio component that sets
// one; the other bits of all components are OR'ed.
class EitAvFlags {
 public:
  // `stream_content` is the 4-bit field (the extension nibble beside it is
  // not looked at).
  void add_component(std::uint8_t stream_content, std::uint8_t component_type);
  std::uint8_t flags() const { return flags_; }

 private:
  std::uint8_t flags_ = 0;
};

}  // namespace korvan
