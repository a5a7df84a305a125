#pragma once
// Transport-stream packets from a byte source: 188-byte packets, each
// behind a sync byte 0x47, either back to back or (M2TS recordings) with a
// 4-byte prefix before each. A stream is recognised by five packets in a
// row; when a sync byte is missing where it is due, the reader searches
// again for five packets in a row and counts the loss. Where fewer than
// five packets remain to be found, the rest is not read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/byte_source.h"

namespace korvan {

inline constexpr std::size_t kTsPacketSize = 188;
inline constexpr std::size_t kM2tsUnitSize = 192;
// Where recognition finds the first packet, at the latest.
inline constexpr std::size_t kTsSyncWindow = 192;
// Bytes recognition looks at: the window and five units of the wider kind.
inline constexpr std::size_t kTsRecognitionHead = kTsSyncWindow + 4 * kM2tsUnitSize + 1;
// What the reader reads into at a time: large enough that a read costs
// little per byte, small enough to stay in the cache.
inline constexpr std::size_t kTsReadBufferSize = 2048 * kM2tsUnitSize;

// Where a stream's first packet starts and how far apart packets are.
struct TsLayout {
  std::size_t first_sync = 0;
  std::size_t spacing = kTsPacketSize;  // or kM2tsUnitSize
};

// The layout when, within the first kTsSyncWindow bytes of `head`, a sync
// byte starts five packets in a row (188-byte spacing tried before 192).
std::optional<TsLayout> transport_stream_layout(std::string_view head);

struct TsPacket {
  const std::uint8_t* bytes = nullptr;  // the 188 bytes
  std::uint16_t pid = 0;
  bool transport_error = false;
  bool unit_start = false;
  bool has_payload = false;
  std::uint8_t continuity = 0;
  const std::uint8_t* payload = nullptr;
  std::size_t payload_size = 0;
};

// Fills `packet` from the 188 bytes at `bytes`.
void describe_ts_packet(const std::uint8_t* bytes, TsPacket* packet);

class TsPacketReader {
 public:
  // `source` is read from its first byte; the bytes before the layout's
  // first sync are skipped. The reader reads into `buffer`
  // (kTsReadBufferSize bytes, not to be cleared) or, without one, into
  // its own.
  TsPacketReader(ByteSource& source, const TsLayout& layout, std::uint8_t* buffer = nullptr);

  // The next packet; false at the end of what can be read. The packet's
  // bytes stay valid until the next call.
  bool next(TsPacket* packet);
  // The next packet of PID `first` or `second`; the packets of other PIDs
  // before it are passed over (counted, their sync bytes checked) with a
  // look at their first three bytes only.
  bool next_of(std::uint16_t first, std::uint16_t second, TsPacket* packet);

  long packets() const { return packets_; }
  long resyncs() const { return resyncs_; }

 private:
  // Makes at least `size` bytes available from `pos_` on, where the source
  // still has them; returns how many are.
  std::size_t fill(std::size_t size);
  // Finds five packets in a row from `pos_` on; false when none remain.
  bool resync();

  ByteSource& source_;
  std::size_t spacing_;
  // Not cleared: only what was read into it is looked at.
  std::unique_ptr<std::uint8_t[]> own_buffer_;
  std::uint8_t* buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool source_ended_ = false;
  long packets_ = 0;
  long resyncs_ = 0;
};

}  // namespace korvan
