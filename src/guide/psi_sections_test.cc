// Packets and sections: recognition by five packets in a row, lost sync,
// sections split over packets and packed into one, stuffing, CRC errors,
// the transport error bit, repeated packets and continuity gaps.
#include "guide/psi_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/section_crc.h"
#include "guide/ts_packets.h"
#include "tests/dvb_stream.h"

namespace korvan {
namespace {

using testing::Bytes;

class Collected final : public SectionSink {
 public:
  void section(std::span<const std::uint8_t> bytes) override { sections.emplace_back(bytes.begin(), bytes.end()); }
  std::vector<Bytes> sections;
};

std::string_view view(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// The sections of PID 0x12 in `stream`, laid out by recognition.
Collected sections_of(const Bytes& stream, long* bad_crc = nullptr, long* resyncs = nullptr) {
  Collected collected;
  const std::optional<TsLayout> layout = transport_stream_layout(view(stream).substr(0, kTsRecognitionHead));
  EXPECT_TRUE(layout.has_value());
  if (!layout) return collected;
  MemorySource source(view(stream));
  TsPacketReader reader(source, *layout);
  SectionAssembler assembler;
  TsPacket packet;
  while (reader.next(&packet)) {
    if (packet.pid == testing::kEitPid) assembler.push(packet, collected);
  }
  if (bad_crc != nullptr) *bad_crc = assembler.bad_crc_sections();
  if (resyncs != nullptr) *resyncs = reader.resyncs();
  return collected;
}

Bytes section_of_size(std::size_t events, int number) {
  testing::EitSection s;
  s.section_number = number;
  for (std::size_t i = 0; i < events; ++i) {
    testing::EitEvent e;
    e.event_id = static_cast<std::uint16_t>(i);
    e.descriptors = testing::short_event("deu", testing::bytes_of("Titel"), {});
    s.events.push_back(e);
  }
  return testing::eit_section(s);
}

TEST(TransportStream, SectionCrcIsMpeg2s) {
  const std::string check = "123456789";
  EXPECT_EQ(section_crc(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x0376E6E7u);
  EXPECT_EQ(section_crc(nullptr, 0), 0xFFFFFFFFu);
  // Eight bytes at a time and the rest one by one give what the bitwise
  // definition gives, at every length and start.
  const auto bitwise = [](const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
      crc ^= std::uint32_t{bytes[i]} << 24;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
  };
  // The same for the blocks a processor folds (64 bytes and more, 64 at a
  // time, then 16, then the rest), and for the tables alone.
  Bytes data;
  for (int i = 0; i < 4200; ++i) data.push_back(static_cast<std::uint8_t>(i * 37 + 11 + (i >> 7)));
  for (std::size_t start = 0; start < 17; ++start) {
    for (std::size_t size = 0; size <= 300; ++size) {
      const std::uint32_t expected = bitwise(data.data() + start, size);
      EXPECT_EQ(section_crc(data.data() + start, size), expected) << start << "+" << size;
      EXPECT_EQ(section_crc_by_tables(0xFFFFFFFFu, data.data() + start, size), expected) << start << "+" << size;
    }
  }
  EXPECT_EQ(section_crc(data.data() + 3, 4096), bitwise(data.data() + 3, 4096));
}

TEST(TransportStream, IsRecognisedByFivePacketsInARow) {
  const Bytes five = testing::video_packets(5);
  Bytes shifted(100, 0x47);
  shifted += five;
  Bytes late(192, 0x00);
  late += five;
  const Bytes four = testing::video_packets(4);
  const struct {
    Bytes bytes;
    bool stream;
    std::size_t first_sync, spacing;
  } cases[] = {
      {five, true, 0, 188},
      {shifted, true, 100, 188},
      {testing::m2ts(five), true, 4, 192},
      {late, false, 0, 0},
      {four, false, 0, 0},
      {Bytes(1000, 0x47), true, 0, 188},
      {testing::bytes_of("<tv></tv>"), false, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<TsLayout> layout = transport_stream_layout(view(c.bytes).substr(0, kTsRecognitionHead));
    EXPECT_EQ(layout.has_value(), c.stream) << c.bytes.size();
    if (layout && c.stream) {
      EXPECT_EQ(layout->first_sync, c.first_sync);
      EXPECT_EQ(layout->spacing, c.spacing);
    }
  }
}

TEST(TransportStream, SectionsSplitOverPacketsOrPackedArriveWhole) {
  const std::vector<Bytes> sections = {section_of_size(1, 0), section_of_size(30, 1), section_of_size(2, 2),
                                       section_of_size(3, 3)};
  for (bool packed : {false, true}) {
    testing::PidWriter eit(testing::kEitPid);
    Bytes stream = testing::video_packets(5);
    stream += eit.packets(sections, packed);
    for (const Bytes& s : {stream, testing::m2ts(stream)}) {
      const Collected got = sections_of(s);
      EXPECT_EQ(got.sections, sections) << packed;
    }
  }
}

// Damage done to the packets of four sections, each in packets of its own
// (the second spans several): which sections arrive.
TEST(TransportStream, DamageDropsTheSectionsItTouches) {
  const std::vector<Bytes> sections = {section_of_size(1, 0), section_of_size(30, 1), section_of_size(2, 2),
                                       section_of_size(3, 3)};
  testing::PidWriter eit(testing::kEitPid);
  Bytes clean = testing::video_packets(5);
  const std::size_t first = clean.size();
  clean += eit.packets(sections);
  const auto packet_at = [first](std::size_t n) { return first + n * 188; };  // n-th EIT packet
  const auto sections_numbered = [&](std::initializer_list<int> numbers) {
    std::vector<Bytes> out;
    for (int n : numbers) out.push_back(sections[static_cast<std::size_t>(n)]);
    return out;
  };
  struct Case {
    const char* what;
    Bytes stream;
    std::vector<Bytes> expected;
    long bad_crc;
  };
  std::vector<Case> cases;
  {
    Bytes s = clean;
    s[packet_at(2) + 40] ^= 0x01;  // a byte of the second section
    cases.push_back({"CRC error", s, sections_numbered({0, 2, 3}), 1});
  }
  {
    Bytes s = clean;
    s[packet_at(2) + 1] |= 0x80;  // transport error
    cases.push_back({"transport error", s, sections_numbered({0, 2, 3}), 0});
  }
  {
    Bytes s = clean;
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(packet_at(2)), s.begin() + static_cast<std::ptrdiff_t>(packet_at(3)));
    cases.push_back({"lost packet", s, sections_numbered({0, 2, 3}), 0});
  }
  {
    Bytes s = clean;
    const Bytes again(s.begin() + static_cast<std::ptrdiff_t>(packet_at(2)),
                      s.begin() + static_cast<std::ptrdiff_t>(packet_at(3)));
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(packet_at(3)), again.begin(), again.end());
    cases.push_back({"repeated packet", s, sections, 0});
    s[packet_at(3) + 100] ^= 0xFF;  // the same counter, other bytes
    cases.push_back({"counter repeated with other bytes", s, sections_numbered({0, 2, 3}), 0});
  }
  {
    Bytes s = clean;
    s[packet_at(1) + 6] = 0xFF;  // the length field: longer than a section can be
    s[packet_at(1) + 7] = 0xFF;
    cases.push_back({"impossible length", s, sections_numbered({0, 2, 3}), 0});
  }
  for (const Case& c : cases) {
    long bad_crc = -1;
    const Collected got = sections_of(c.stream, &bad_crc);
    EXPECT_EQ(got.sections, c.expected) << c.what;
    EXPECT_EQ(bad_crc, c.bad_crc) << c.what;
  }
}

TEST(TransportStream, LostSyncIsFoundAgainAtFivePacketsInARow) {
  const std::vector<Bytes> sections = {section_of_size(1, 0), section_of_size(2, 1)};
  testing::PidWriter eit(testing::kEitPid);
  const Bytes first = eit.packets({sections[0]});
  const Bytes second = eit.packets({sections[1]});
  Bytes stream = testing::video_packets(5);
  stream += first;
  stream += Bytes{0x01, 0x47, 0x02};  // bytes lost in a recording
  stream += testing::video_packets(4);
  stream += second;
  long resyncs = 0;
  Collected got = sections_of(stream, nullptr, &resyncs);
  EXPECT_EQ(got.sections, sections);
  EXPECT_EQ(resyncs, 1);

  // Fewer than five packets after the loss: the rest is not read.
  Bytes short_tail = testing::video_packets(5);
  short_tail += first;
  short_tail += Bytes{0x00};
  short_tail += second;
  got = sections_of(short_tail, nullptr, &resyncs);
  EXPECT_EQ(got.sections, std::vector<Bytes>{sections[0]});
  EXPECT_EQ(resyncs, 1);
}

}  // namespace
}  // namespace korvan
