/*
 * Builds an image in memory from numbered events, one title per event, and returns its bytes as a
 * string. The number of events follows from the size asked for, and a new day starts after every
 * 288 of them.
 */
#include "large_image.h"

#include "check/test_image_builder.h"

namespace korvan::testing {

using namespace check::test_images;

std::string large_image(std::size_t min_bytes) {
  // Every event adds a little more than 230 bytes; an image needs room
  // for the header and index besides.
  constexpr std::size_t kBytesPerEvent = 230;
  // Rounds up past the minimum: for 1000 bytes, 1000 / 230 + 1 gives 5 events, or at least 1150
  // bytes.
  const std::size_t events = min_bytes / kBytesPerEvent + 1;
  constexpr std::size_t kEventsPerDay = 24 * 60 / 5;
  const auto bcd = [](std::size_t value) { return static_cast<std::uint8_t>((value / 10) << 4 | value % 10); };
  TestImage image;
  TestService service{28106, {}};
  for (std::size_t i = 0; i < events; ++i) {
    const std::string number = std::to_string(i);
    image.titles.push_back({4, 0x01, 0x30, "Titel " + number, "Folge " + number,
                            std::string(200, static_cast<char>('a' + i % 26)) + number});
    if (i % kEventsPerDay == 0) {
      service.days.push_back({static_cast<std::uint16_t>(53005 + i / kEventsPerDay), {}});
    }
    const std::size_t minutes = (i % kEventsPerDay) * 5;
    // The last field is the index of the title pushed in this same turn, so both lists must grow
    // together.
    service.days.back().events.push_back({bcd(minutes / 60), bcd(minutes % 60), 0, static_cast<int>(i)});
  }
  image.networks = {{1, 1101, {service}}};
  const auto bytes = build_test_image(image);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace korvan::testing
