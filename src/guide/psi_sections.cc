#include "guide/psi_sections.h"

#include <cstring>

#include "guide/section_crc.h"

namespace korvan {
namespace {

constexpr std::size_t kSectionHeaderSize = 3;
// The longest section of the tables read here (a private section).
constexpr std::size_t kLongestSection = 4096;
// A section with the syntax bit: its long header and the CRC at least.
constexpr std::size_t kShortestLongSection = kSectionHeaderSize + 5 + 4;
constexpr std::uint8_t kStuffing = 0xFF;

}  // namespace

void SectionAssembler::push(const TsPacket& packet, SectionSink& sink) {
  if (packet.transport_error || !packet.has_payload) return;
  if (last_continuity_ >= 0) {
    if (packet.continuity == last_continuity_) {
      if (std::memcmp(packet.bytes, last_packet_.data(), kTsPacketSize) == 0) return;
      drop();
    } else if (packet.continuity != ((last_continuity_ + 1) & 0x0F)) {
      drop();
    }
  }
  last_continuity_ = packet.continuity;
  std::memcpy(last_packet_.data(), packet.bytes, kTsPacketSize);

  const std::uint8_t* bytes = packet.payload;
  std::size_t size = packet.payload_size;
  if (!packet.unit_start) {
    // A section that ends here leaves stuffing behind it.
    if (collecting_) take(bytes, size, sink);
    return;
  }
  const std::size_t pointer = bytes[0];
  ++bytes;
  --size;
  if (pointer > size) {
    drop();
    return;
  }
  if (collecting_) {
    take(bytes, pointer, sink);
    // A section that the pointer cuts short is lost.
    if (collecting_) drop();
  }
  bytes += pointer;
  size -= pointer;
  while (size > 0 && bytes[0] != kStuffing) {
    collecting_ = true;
    section_.clear();
    section_size_ = 0;
    const std::size_t used = take(bytes, size, sink);
    bytes += used;
    size -= used;
  }
}

std::size_t SectionAssembler::take(const std::uint8_t* bytes, std::size_t size, SectionSink& sink) {
  std::size_t used = 0;
  while (used < size && collecting_) {
    const std::size_t goal = section_size_ == 0 ? kSectionHeaderSize : section_size_;
    const std::size_t n = std::min(goal - section_.size(), size - used);
    section_.insert(section_.end(), bytes + used, bytes + used + n);
    used += n;
    if (section_.size() < goal) break;
    if (section_size_ == 0) {
      section_size_ = kSectionHeaderSize + (static_cast<std::size_t>(section_[1] & 0x0F) << 8) + section_[2];
      const bool long_form = (section_[1] & 0x80) != 0;
      if (section_size_ > kLongestSection || (long_form && section_size_ < kShortestLongSection)) {
        // The length cannot be right: nothing more of this packet is
        // trusted.
        drop();
        return size;
      }
      continue;
    }
    finish(sink);
  }
  return used;
}

void SectionAssembler::finish(SectionSink& sink) {
  collecting_ = false;
  // The tables read here all have the long form; others are passed over.
  if ((section_[1] & 0x80) == 0) return;
  if (section_crc(section_.data(), section_.size()) != 0) {
    ++bad_crc_;
    return;
  }
  sink.section(section_);
}

}  // namespace korvan
