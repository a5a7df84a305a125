/*
 * Finds 188-byte packets in a byte stream and splits their headers into fields. The layout found
 * in the stream's head gives the reader its first sync and spacing; the reader then keeps its
 * unread bytes between pos_ and end_ of one buffer, which fill() tops up and next() and next_of()
 * consume. Packets handed out point into that buffer, and a later fill() may move its bytes.
 */
#include "guide/ts_packets.h"

#include <cstring>

namespace korvan {
namespace {

constexpr std::uint8_t kSyncByte = 0x47;
constexpr int kPacketsInARow = 5;

// Reads up to 4 * spacing + 1 bytes from `at` without a bounds check; callers make sure of them
// through their `span`.
bool packets_in_a_row(const std::uint8_t* at, std::size_t spacing) {
  for (int i = 0; i < kPacketsInARow; ++i) {
    if (at[static_cast<std::size_t>(i) * spacing] != kSyncByte) return false;
  }
  return true;
}

}  // namespace

std::optional<TsLayout> transport_stream_layout(std::string_view head) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
  for (std::size_t spacing : {kTsPacketSize, kM2tsUnitSize}) {
    // The fifth packet needs only its sync byte: 4 * 188 + 1 = 753 bytes, or 769 at a spacing of
    // 192.
    const std::size_t span = (kPacketsInARow - 1) * spacing + 1;
    for (std::size_t at = 0; at < kTsSyncWindow && at + span <= head.size(); ++at) {
      if (packets_in_a_row(bytes + at, spacing)) return TsLayout{at, spacing};
    }
  }
  return std::nullopt;
}

void describe_ts_packet(const std::uint8_t* p, TsPacket* packet) {
  packet->bytes = p;
  packet->transport_error = (p[1] & 0x80) != 0;
  packet->unit_start = (p[1] & 0x40) != 0;
  packet->pid = static_cast<std::uint16_t>(((p[1] & 0x1F) << 8) | p[2]);
  packet->continuity = p[3] & 0x0F;
  const int adaptation_control = (p[3] >> 4) & 3;
  std::size_t start = 4;
  // The adaptation field's length byte does not count itself: with p[4] = 7 the payload starts at
  // 12 and has 176 bytes. From 183 up no payload is left, and the pointer stops at the packet's
  // end.
  if (adaptation_control & 2) start += 1 + std::size_t{p[4]};
  packet->has_payload = (adaptation_control & 1) != 0 && start < kTsPacketSize;
  packet->payload = p + std::min(start, kTsPacketSize);
  packet->payload_size = packet->has_payload ? kTsPacketSize - start : 0;
}

TsPacketReader::TsPacketReader(ByteSource& source, const TsLayout& layout, std::uint8_t* buffer)
    : source_(source),
      spacing_(layout.spacing),
      own_buffer_(buffer == nullptr ? new std::uint8_t[kTsReadBufferSize] : nullptr),
      buffer_(buffer == nullptr ? own_buffer_.get() : buffer) {
  // The bytes before the first sync go.
  std::size_t skip = layout.first_sync;
  while (skip > 0 && fill(1) > 0) {
    const std::size_t n = std::min(skip, end_ - pos_);
    pos_ += n;
    skip -= n;
  }
}

std::size_t TsPacketReader::fill(std::size_t size) {
  if (end_ - pos_ >= size || source_ended_) return end_ - pos_;
  // Moving the unread rest to the front makes room, so `size` may be at most kTsReadBufferSize.
  std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
  while (end_ < size && !source_ended_) {
    const std::size_t n = source_.read(reinterpret_cast<char*>(buffer_ + end_), kTsReadBufferSize - end_);
    if (n == 0) source_ended_ = true;
    end_ += n;
  }
  return end_ - pos_;
}

bool TsPacketReader::resync() {
  const std::size_t span = (kPacketsInARow - 1) * spacing_ + 1;
  for (;;) {
    if (fill(span) < span) return false;
    const std::uint8_t* at = buffer_ + pos_;
    const std::uint8_t* const last = buffer_ + end_ - span;
    for (; at <= last; ++at) {
      if (packets_in_a_row(at, spacing_)) {
        pos_ = static_cast<std::size_t>(at - buffer_);
        return true;
      }
    }
    // The last span - 1 bytes stay, since a row may begin in them; the next fill() must then bring
    // new bytes or end the search.
    pos_ = static_cast<std::size_t>(at - buffer_);
  }
}

bool TsPacketReader::next_of(std::uint16_t first, std::uint16_t second, TsPacket* packet) {
  for (;;) {
    // The whole units in the buffer are passed over where they lie; the
    // rest (a unit cut by the buffer's end, a missing sync byte, the PIDs
    // asked for) goes through next().
    if (end_ - pos_ >= spacing_) {
      const std::uint8_t* const base = buffer_;
      const std::size_t last = end_ - spacing_;
      std::size_t at = pos_;
      long passed = 0;
      for (; at <= last; at += spacing_, ++passed) {
        const std::uint8_t* const p = base + at;
        const auto pid = static_cast<std::uint16_t>((p[1] & 0x1F) << 8 | p[2]);
        if (p[0] != kSyncByte || pid == first || pid == second) break;
      }
      pos_ = at;
      // The unit that stopped the loop is not in `passed`; next() counts it.
      packets_ += passed;
    }
    if (!next(packet)) return false;
    if (packet->pid == first || packet->pid == second) return true;
  }
}

bool TsPacketReader::next(TsPacket* packet) {
  std::size_t available = 0;
  for (;;) {
    available = fill(spacing_);
    // The last packet of an M2TS stream has no prefix after it, so 188 bytes suffice where 192
    // were asked for.
    if (available < kTsPacketSize) return false;
    if (buffer_[pos_] == kSyncByte) break;
    ++resyncs_;
    ++pos_;
    if (!resync()) {
      // With the rest dropped, further calls return false without counting another resync.
      pos_ = end_;
      return false;
    }
  }
  const std::uint8_t* p = buffer_ + pos_;
  // The prefix of an M2TS unit lies before the next sync byte.
  pos_ += std::min(spacing_, available);
  ++packets_;
  describe_ts_packet(p, packet);
  return true;
}

}  // namespace korvan
