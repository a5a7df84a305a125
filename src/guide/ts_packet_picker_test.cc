// The packets picked on a thread of their own are those the reader gives,
// in the same order, with the same counts; the thread stops when the
// picker goes, and what the source throws reaches the taker.
#include "guide/ts_packet_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/dvb_stream.h"

namespace korvan {
namespace {

using testing::Bytes;

std::string_view view(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

struct Picked {
  std::vector<Bytes> packets;  // the 188 bytes of each
  long packets_seen = 0;
  long resyncs = 0;
};

TsLayout layout_of(const Bytes& stream) {
  const std::optional<TsLayout> layout = transport_stream_layout(view(stream).substr(0, kTsRecognitionHead));
  EXPECT_TRUE(layout.has_value());
  return layout.value_or(TsLayout{});
}

Picked by_reader(const Bytes& stream) {
  Picked picked;
  MemorySource source(view(stream));
  TsPacketReader reader(source, layout_of(stream));
  TsPacket packet;
  while (reader.next(&packet)) {
    if (packet.pid == testing::kEitPid || packet.pid == testing::kSdtPid) {
      picked.packets.emplace_back(packet.bytes, packet.bytes + kTsPacketSize);
    }
  }
  picked.packets_seen = reader.packets();
  picked.resyncs = reader.resyncs();
  return picked;
}

Picked by_picker(const Bytes& stream, bool large_input) {
  Picked picked;
  MemorySource source(view(stream));
  TsPacketPicker picker(source, layout_of(stream), testing::kEitPid, testing::kSdtPid, large_input);
  TsPacket packet;
  while (picker.next(&packet)) {
    EXPECT_TRUE(packet.pid == testing::kEitPid || packet.pid == testing::kSdtPid);
    picked.packets.emplace_back(packet.bytes, packet.bytes + kTsPacketSize);
  }
  EXPECT_FALSE(picker.next(&packet));
  picked.packets_seen = picker.packets();
  picked.resyncs = picker.resyncs();
  return picked;
}

// Packets of the two PIDs between video packets, `rounds` times over: far
// more than the batches under way hold, so the thread waits for the taker.
Bytes mixed_stream(int rounds) {
  testing::PidWriter eit(testing::kEitPid);
  testing::PidWriter sdt(testing::kSdtPid);
  Bytes stream;
  for (int round = 0; round < rounds; ++round) {
    stream += testing::video_packets(round % 3, static_cast<std::uint8_t>(round));
    Bytes section(40 + round % 150, static_cast<std::uint8_t>(round));
    stream += eit.packets({section});
    if (round % 5 == 0) stream += sdt.packets({section});
  }
  return stream;
}

TEST(TsPacketPicker, PicksWhatTheReaderGivesInItsOrder) {
  const Bytes mixed = mixed_stream(3000);
  Bytes lost_sync = mixed_stream(700);
  lost_sync += Bytes{0x47, 0x00};  // bytes lost in a recording
  lost_sync += mixed_stream(700);
  const struct {
    const char* what;
    Bytes stream;
  } cases[] = {
      {"packets back to back", mixed},
      {"M2TS units", testing::m2ts(mixed)},
      {"a lost sync", lost_sync},
      {"no packet of either PID", testing::video_packets(2000)},
  };
  for (const auto& c : cases) {
    const Picked expected = by_reader(c.stream);
    // Buffers on the heap, and on a huge page as for a large file.
    for (const bool large_input : {false, true}) {
      const Picked got = by_picker(c.stream, large_input);
      EXPECT_EQ(got.packets, expected.packets) << c.what << large_input;
      EXPECT_EQ(got.packets_seen, expected.packets_seen) << c.what << large_input;
      EXPECT_EQ(got.resyncs, expected.resyncs) << c.what << large_input;
    }
  }
}

// Counts the bytes read.
class CountingSource final : public ByteSource {
 public:
  explicit CountingSource(const Bytes& bytes) : inner_(view(bytes)) {}
  std::size_t read(char* out, std::size_t size) override {
    const std::size_t n = inner_.read(out, size);
    read_ += n;
    return n;
  }
  std::size_t bytes_read() const { return read_; }

 private:
  MemorySource inner_;
  std::size_t read_ = 0;
};

TEST(TsPacketPicker, StopsReadingWhenItGoes) {
  const Bytes stream = mixed_stream(20000);
  CountingSource source(stream);
  {
    TsPacketPicker picker(source, layout_of(stream), testing::kEitPid, testing::kSdtPid);
    TsPacket packet;
    ASSERT_TRUE(picker.next(&packet));
  }
  // A few batches ahead at most, far from the end.
  EXPECT_LT(source.bytes_read(), stream.size() / 2);
}

// Gives `good` bytes, then throws.
class FailingSource final : public ByteSource {
 public:
  FailingSource(const Bytes& bytes, std::size_t good) : bytes_(bytes), good_(good) {}
  std::size_t read(char* out, std::size_t size) override {
    if (at_ >= good_) throw std::runtime_error("read failed");
    const std::size_t n = std::min(size, good_ - at_);
    std::memcpy(out, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  const Bytes& bytes_;
  std::size_t good_;
  std::size_t at_ = 0;
};

TEST(TsPacketPicker, WhatTheSourceThrowsComesAfterThePacketsBeforeIt) {
  const Bytes stream = mixed_stream(2000);
  const std::size_t good = stream.size() / 2 / kTsPacketSize * kTsPacketSize;
  const Picked before = by_reader(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(good)));
  FailingSource source(stream, good);
  TsPacketPicker picker(source, layout_of(stream), testing::kEitPid, testing::kSdtPid);
  TsPacket packet;
  std::size_t picked = 0;
  try {
    while (picker.next(&packet)) ++picked;
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "read failed");
  }
  EXPECT_EQ(picked, before.packets.size());
}

}  // namespace
}  // namespace korvan
