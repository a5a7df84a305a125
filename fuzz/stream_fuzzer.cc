// Arbitrary transport streams through the program's course: no crash, no
// sanitizer report, no hang, and an image the validator accepts. Random
// bytes seldom hold five packets in a row or a section with a right CRC,
// so the first byte chooses how the rest becomes a stream:
// - bit 0 clear: the rest as it is, behind five packets that make it a
//   stream (lost sync, broken packets and sections);
// - bit 0 set: the rest is sections, each a 2-byte length and its bytes;
//   their length fields and CRCs are set right and they are carried on
//   PID 0x11 (tables 0x42 and 0x46) or 0x12 in packets, one run of packets
//   each or (bit 1) packed, and (bit 2) as an M2TS recording stores them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "guide_run.h"
#include "tests/dvb_stream.h"

namespace {

using korvan::testing::Bytes;

std::string stream_of(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  const std::uint8_t mode = data[0];
  ++data;
  --size;
  Bytes stream = korvan::testing::video_packets(5);
  if ((mode & 1) == 0) {
    stream.insert(stream.end(), data, data + size);
    return korvan::testing::as_string(stream);
  }
  std::vector<Bytes> eit;
  std::vector<Bytes> sdt;
  for (std::size_t at = 0; at + 2 <= size;) {
    const std::size_t length = std::min<std::size_t>((data[at] << 8 | data[at + 1]) % 4093, size - at - 2);
    at += 2;
    Bytes section(data + at, data + at + length);
    at += length;
    section.resize(std::max<std::size_t>(section.size(), 8), 0);
    const std::size_t section_length = section.size() + 4 - 3;
    section[1] = static_cast<std::uint8_t>(0xB0 | section_length >> 8);
    section[2] = static_cast<std::uint8_t>(section_length);
    const std::uint32_t crc = korvan::section_crc(section.data(), section.size());
    for (int shift = 24; shift >= 0; shift -= 8) section.push_back(static_cast<std::uint8_t>(crc >> shift));
    (section[0] == 0x42 || section[0] == 0x46 ? sdt : eit).push_back(std::move(section));
  }
  korvan::testing::PidWriter eit_pid(korvan::testing::kEitPid);
  korvan::testing::PidWriter sdt_pid(korvan::testing::kSdtPid);
  stream += sdt_pid.packets(sdt, (mode & 2) != 0);
  stream += eit_pid.packets(eit, (mode & 2) != 0);
  if (mode & 4) stream = korvan::testing::m2ts(stream);
  return korvan::testing::as_string(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvan;
  const std::string stream = stream_of(data, size);
  fuzz::GuideInput input;
  input.first_guide = stream;
  const fuzz::GuideRun run = fuzz::run_guides(input, Algorithms::fast, "erste.ts");
  fuzz::require_valid_image(run.image);
  return 0;
}
