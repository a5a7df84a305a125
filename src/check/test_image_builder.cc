/*
 * Builds EPG images for the tests from a description in structs, and damaged variants of them.
 * build_test_image first works out the index size, because title offsets count from the start of
 * the file and the titles follow the index. It then prepares the title and description blocks and
 * finally writes header, index, titles, fill, descriptions and terminator in that order. Field
 * values are written as given, without range checks, so tests can also build images with odd
 * contents.
 */
#include "check/test_image_builder.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>

#include "tests/fixtures.h"

namespace korvan::check::test_images {
namespace {

// Appends width bytes, highest first; unlike the helper of the same name in the validator test, it
// does not overwrite.
void put_be(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_text(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

std::vector<std::uint8_t> title_record(const TestTitle& title) {
  std::vector<std::uint8_t> record;
  // Bit 7 says that a subtitle follows: genre 4 becomes 0x84. It is derived from the text, so flag
  // and subtitle cannot disagree.
  record.push_back(static_cast<std::uint8_t>(title.genre | (title.subtitle.empty() ? 0 : 0x80)));
  record.push_back(title.duration_hours);
  record.push_back(title.duration_minutes);
  put_text(record, title.title);
  if (!title.subtitle.empty()) put_text(record, title.subtitle);
  // Evening out each record by itself keeps the following ones on even offsets, as the index size
  // is even too.
  if (record.size() % 2 != 0) record.push_back(0);
  return record;
}

// 6 bytes per event: hour, minute, flags and a 3-byte title offset. The body functions return
// bytes without the group's own head; the writer halves them to words.
std::uint32_t day_body(const TestDay& day) { return static_cast<std::uint32_t>(6 * day.events.size()); }

std::uint32_t service_body(const TestService& service) {
  std::uint32_t bytes = 0;
  // The 4 are the day group's number and length field. One day with one event gives 4 + 6 = 10.
  for (const TestDay& day : service.days) bytes += 4 + day_body(day);
  return bytes;
}

std::uint32_t network_body(const TestNetwork& network) {
  std::uint32_t bytes = 0;
  for (const TestService& service : network.services) bytes += 4 + service_body(service);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> build_test_image(const TestImage& image) {
  // 12 bytes of header and 2 of end marker; each network adds a head of 6 and its body.
  std::uint32_t index_size = 12 + 2;
  for (const TestNetwork& network : image.networks) index_size += 6 + network_body(network);

  std::vector<std::uint8_t> titles;
  std::vector<std::uint32_t> title_offsets;
  for (const TestTitle& title : image.titles) {
    title_offsets.push_back(index_size + static_cast<std::uint32_t>(titles.size()));
    const auto record = title_record(title);
    titles.insert(titles.end(), record.begin(), record.end());
  }

  std::vector<std::uint8_t> descriptions;
  for (std::size_t i = 0; i < image.titles.size(); ++i) {
    const std::string& text = image.titles[i].description;
    if (text.empty()) continue;
    // Length field 2, title offset 3 and NUL 1 make 6, rounded up to even: a text of 9 bytes gives
    // 15 + 1 = 16. The padding below must match this value.
    const std::uint32_t length = static_cast<std::uint32_t>(6 + text.size() + (6 + text.size()) % 2);
    put_be(descriptions, length, 2);
    put_be(descriptions, title_offsets[i], 3);
    put_text(descriptions, text);
    if (descriptions.size() % 2 != 0) descriptions.push_back(0);
  }

  std::vector<std::uint8_t> out = {'I', 'n', 'f', 'o'};
  std::uint32_t first_part = index_size + static_cast<std::uint32_t>(titles.size()) + 2;
  // At least 2 zero bytes, then up to a multiple of 16: 34 + 20 + 2 = 56 becomes 64.
  first_part = (first_part + 15) / 16 * 16;
  put_be(out, 0x9C000000u + first_part, 4);
  put_be(out, static_cast<std::uint32_t>(descriptions.size()), 4);
  for (const TestNetwork& network : image.networks) {
    put_be(out, network.original_network_id, 2);
    put_be(out, network.transport_stream_id, 2);
    put_be(out, network_body(network) / 2, 2);
    for (const TestService& service : network.services) {
      put_be(out, service.service_id, 2);
      put_be(out, service_body(service) / 2, 2);
      for (const TestDay& day : service.days) {
        put_be(out, day.day_number, 2);
        put_be(out, day_body(day) / 2, 2);
        for (const TestEvent& event : day.events) {
          out.push_back(event.hour);
          out.push_back(event.minute);
          out.push_back(event.av_flags);
          // Turns the event's title index into a file offset; at() throws for an index without a
          // title.
          put_be(out, title_offsets.at(static_cast<std::size_t>(event.title)), 3);
        }
      }
    }
  }
  out.push_back(0xFF);
  out.push_back(0xFF);
  out.insert(out.end(), titles.begin(), titles.end());
  // Writes the zero fill by growing to the size already announced in the header.
  out.resize(first_part, 0);
  out.insert(out.end(), descriptions.begin(), descriptions.end());
  out.resize(out.size() + 4, 0);
  return out;
}

std::vector<std::uint8_t> worked_example_bytes() {
  const std::string& image = korvan::testing::kNachtzugImage;
  return {image.begin(), image.end()};
}

TestImage varied_image() {
  TestImage image;
  // Strings with \x escapes are split where a letter such as d or f follows, since it would
  // otherwise be read as another hex digit.
  image.titles = {
      {4, 0x01, 0x45, "Nachtzug", "Teil 1", "Ein Krimi"},
      {9, 0x01, 0x30,
       "Die Kom\xF6"
       "die",
       "",
       "Zwei Paare \x84"
       "feiern\x93 \x80 1000"},
      {0, 0x00, 0x00, "", "", ""},  // empty title, zero duration, no description
      {15, 0x02, 0x05, "Western", "Folge 12", ""},
      {1, 0x00, 0x59, "Abc", "", "Zehn Bytes"},
  };
  // Networks, services, days and start times ascend and each title is used, so the image yields
  // neither oddities nor notes. The validator tests address groups by position; reordering them
  // would break those cases.
  image.networks = {
      {1,
       1079,
       {{28006,
         {{52927, {{0x09, 0x05, 0x42, 0}, {0x20, 0x15, 0x02, 1}, {0x20, 0x15, 0x00, 4}}},
          {52928, {{0x23, 0x59, 0x00, 0}}}}},
        {28007, {{52927, {{0x00, 0x00, 0x5F, 2}, {0x00, 0x00, 0x5F, 2}}}}}}},
      {1, 1101, {{28106, {{52930, {{0x12, 0x00, 0x00, 3}}}}}}},
      {133, 2, {{8, {{53005, {{0x06, 0x30, 0x01, 1}}}}}, {10, {{53005, {{0x06, 0x30, 0x00, 3}}}}}}},
      {133, 33, {{46, {{53371, {{0x21, 0x00, 0x03, 0}}}}}}},
      {9999, 1, {{1, {{100, {{0x18, 0x45, 0x10, 4}}}}}}},
  };
  return image;
}

TestImage gaps_and_overlaps_image() {
  TestImage image;
  image.titles = {
      {4, 0x01, 0x30, "Morgenfilm", "", "Ein langer Film"},
      {11, 0x00, 0x45, "Konzert", "Teil 2", ""},
      {0, 0x00, 0x00, "Kurzmeldung", "", ""},
      {14, 0x02, 0x00, "Nachtkrimi", "", "Bis nach Mitternacht"},
  };
  // The first day has a gap from 07:30 to 08:00 and an overlap at 08:30, as the concert runs until
  // 08:45. The film at 23:00 lasts past midnight, and the second service has two events at 10:00.
  image.networks = {
      {1,
       1079,
       {{28006,
         {{53000, {{0x06, 0x00, 0x02, 0}, {0x08, 0x00, 0x42, 1}, {0x08, 0x30, 0x00, 2}, {0x12, 0x00, 0x02, 0}}},
          {53001, {{0x23, 0x00, 0x10, 3}}}}},
        {28007, {{53001, {{0x10, 0x00, 0x00, 2}, {0x10, 0x00, 0x01, 1}}}}}}},
  };
  return image;
}

std::vector<std::vector<std::uint8_t>> damaged_images(std::uint32_t seed, int count) {
  std::mt19937 random(seed);
  const std::vector<std::vector<std::uint8_t>> seeds = {worked_example_bytes(), build_test_image(varied_image())};
  // Returns a number from 0 to bound - 1. A bound of 0 needs its own answer, because bound - 1
  // would wrap to the largest size_t.
  auto pick = [&random](std::size_t bound) {
    return bound == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  std::vector<std::vector<std::uint8_t>> images;
  images.reserve(static_cast<std::size_t>(count));
  for (int round = 0; round < count; ++round) {
    std::vector<std::uint8_t> bytes = seeds[pick(seeds.size())];
    // One to four damages are applied on top of each other. An earlier one may have emptied the
    // vector, hence the size checks in the cases.
    const std::size_t damages = 1 + pick(4);
    for (std::size_t d = 0; d < damages; ++d) {
      switch (pick(6)) {
        case 0:
          if (!bytes.empty()) bytes[pick(bytes.size())] = static_cast<std::uint8_t>(pick(256));
          break;
        case 1:
          if (!bytes.empty()) bytes[pick(bytes.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
          break;
        case 2:
          bytes.resize(pick(bytes.size() + 1));
          break;
        case 3:
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(pick(bytes.size() + 1)), pick(20), 0);
          break;
        case 4:
          if (bytes.size() >= 2) {
            // Stops one short of the last byte so that at + 1 stays inside.
            const std::size_t at = pick(bytes.size() - 1);
            bytes[at] = bytes[at + 1] = pick(2) ? 0xFF : 0x00;
          }
          break;
        default:
          bytes.resize(pick(200));
          for (auto& byte : bytes) byte = static_cast<std::uint8_t>(pick(256));
          // Half of the random images get the magic, so that the reading goes beyond the first
          // four bytes.
          if (bytes.size() >= 4 && pick(2)) std::copy_n("Info", 4, bytes.begin());
          break;
      }
    }
    images.push_back(std::move(bytes));
  }
  return images;
}

}  // namespace korvan::check::test_images
