/*
 * Maps the codes of an event's descriptors to small numbers by fixed tables. A genre is looked up
 * by its exact nibble pair first, then by the high nibble alone. Flags are gathered over several
 * calls: component_flags and video_flags turn one component into bits, and add_component merges
 * these into flags_, where the sound mode depends on the order of the calls and the other bits do
 * not.
 */
#include "guide/eit_categories.h"

namespace korvan {
namespace {

constexpr std::uint8_t kMono = 1;
constexpr std::uint8_t kStereo = 2;
constexpr std::uint8_t kSurround = 3;
constexpr std::uint8_t kSoundMode = 3;  // the bits of the modes above
constexpr std::uint8_t kTwoChannel = 4;
constexpr std::uint8_t kDolbyDigital20 = 8;
constexpr std::uint8_t kDolbyDigital51 = 16;
constexpr std::uint8_t kAspect4to3 = 32;
constexpr std::uint8_t kAspect16to9 = 64;

enum StreamContent : std::uint8_t { kMpeg2Video = 0x1, kMpeg1Layer2Audio = 0x2, kAc3Audio = 0x4, kH264Video = 0x5,
                                    kHeAacAudio = 0x6 };

std::uint8_t video_flags(std::uint8_t stream_content, std::uint8_t type) {
  switch (type) {
    case 0x01:
    case 0x05:
    case 0x09:
    case 0x0D:
      return kAspect4to3;
    case 0x03:
    case 0x04:
    case 0x07:
    case 0x08:
    case 0x0B:
    case 0x0C:
    case 0x0F:
    case 0x10:
      return kAspect16to9;
    case 0x02:
    case 0x06:
    case 0x0A:
    case 0x0E:
      // These four types count as 16:9 for MPEG-2 only; with H.264 they set no picture flag.
      return stream_content == kMpeg2Video ? kAspect16to9 : 0;
    default:
      return stream_content == kH264Video && type >= 0x80 && type <= 0x84 ? kAspect16to9 : 0;
  }
}

std::uint8_t component_flags(std::uint8_t stream_content, std::uint8_t type) {
  switch (stream_content) {
    case kMpeg2Video:
    case kH264Video:
      return video_flags(stream_content, type);
    case kMpeg1Layer2Audio:
      if (type == 0x02) return kTwoChannel;
      // Types 1, 3 and 5 give the same modes for both audio codings, while 0x02 sets a flag for
      // Layer 2 alone.
      [[fallthrough]];
    case kHeAacAudio:
      if (type == 0x01) return kMono;
      if (type == 0x03) return kStereo;
      if (type == 0x05) return kSurround;
      return 0;
    case kAc3Audio:
      // Only the low three bits count: 0x44 and 0x05 give 16, 0x42 gives 8.
      if ((type & 7) == 4 || (type & 7) == 5) return kDolbyDigital51;
      if ((type & 7) == 2 || (type & 7) == 3) return kDolbyDigital20;
      return 0;
    default:
      return 0;
  }
}

}  // namespace

std::uint8_t eit_genre(std::uint8_t nibbles) {
  switch (nibbles) {
    case 0x10:
      return 0;
    case 0x11:
      return 14;
    case 0x12:
      return 1;
    case 0x13:
      return 12;
    case 0x14:
      return 9;
    case 0x15:
    case 0x16:
    case 0x17:
      return 4;
    case 0x18:
      return 5;
    case 0x23:
      return 3;
    case 0x55:
      return 2;
    case 0x66:
      return 13;
    default:
      break;
  }
  // Pairs without a row of their own: 0x5F becomes 6, though 0x55 was 2 above; 0x19 becomes 0.
  switch (nibbles >> 4) {
    case 0x5:
      return 6;
    case 0x6:
      return 11;
    case 0x7:
      return 10;
    case 0x9:
      return 3;
    default:
      return 0;
  }
}

void EitAvFlags::add_component(std::uint8_t stream_content, std::uint8_t component_type) {
  const std::uint8_t flags = component_flags(stream_content & 0x0F, component_type);
  // The mode is a number in two bits, so OR'ing mono (1) with a later stereo (2) would read as
  // surround (3).
  if ((flags_ & kSoundMode) == 0) flags_ |= flags & kSoundMode;
  flags_ |= flags & ~kSoundMode;
}

}  // namespace korvan
