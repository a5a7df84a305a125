#pragma once
// The sections of one PID, put together from its transport-stream packets:
// the pointer field, sections that span packets or share one, stuffing
// after the last section of a packet. A packet with the transport error
// bit is dropped; a repeated packet (the same continuity counter and the
// same bytes) is ignored; any other break in the continuity counters drops
// the section under way, as does a section that a new one interrupts.
// Only sections with the syntax bit (the long form) are handed on, checked
// against their CRC-32; those that fail are counted and dropped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "guide/ts_packets.h"

namespace korvan {

class SectionSink {
 public:
  virtual ~SectionSink() = default;
  // A whole section of the long form, its CRC checked.
  virtual void section(std::span<const std::uint8_t> bytes) = 0;
};

class SectionAssembler {
 public:
  // The packet must be of this assembler's PID.
  void push(const TsPacket& packet, SectionSink& sink);

  long bad_crc_sections() const { return bad_crc_; }

 private:
  // Takes bytes of the section under way; returns how many were taken
  // (all of them when the section turned out to be broken).
  std::size_t take(const std::uint8_t* bytes, std::size_t size, SectionSink& sink);
  void finish(SectionSink& sink);
  void drop() {
    collecting_ = false;
    section_.clear();
  }

  bool collecting_ = false;
  std::vector<std::uint8_t> section_;
  std::size_t section_size_ = 0;  // known once the first three bytes are
  int last_continuity_ = -1;
  std::array<std::uint8_t, kTsPacketSize> last_packet_{};
  long bad_crc_ = 0;
};

}  // namespace korvan
