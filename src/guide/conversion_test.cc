#include "guide/conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvan {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes image_bytes(const ComposedImage& image) {
  Bytes bytes(image.first_part, image.first_part + image.first_part_size);
  bytes.insert(bytes.end(), image.descriptions, image.descriptions + image.description_size + 4);
  return bytes;
}

// Runs one conversion of guide texts held in memory at a fixed date.
struct Converted {
  std::string console;
  Bytes image;
  std::int32_t event_count = 0;
  std::int32_t repeat_count = 0;
  std::int32_t index_size = 0;
  std::int32_t first_part_size = 0;
  bool stopped = false;
};

Converted convert(const std::vector<std::string>& guides, CalendarDate today,
                  Algorithms algorithms = Algorithms::fast, const ChannelTable& table = ChannelTable()) {
  FixedClock clock(today);
  CaptureConsole console;
  Conversion conversion(table, clock, console, algorithms);
  conversion.begin();
  Converted result;
  for (const std::string& text : guides) {
    LineReader reader(text);
    if (!conversion.read_guide(reader)) {
      result.stopped = true;
      break;
    }
  }
  result.event_count = conversion.stores().event_count;
  result.repeat_count = conversion.stores().repeat_count;
  ComposedImage image = conversion.compose();
  result.index_size = image.index_size;
  result.first_part_size = image.first_part_size;
  result.image = image_bytes(image);
  result.console = console.out_text;
  return result;
}

const std::string kNachtzug =
    "Titel: Nachtzug\n"
    "Episode: Teil 1 - Genre: Drama - L\xE4nge: 1:45\n"
    "Produktionsland: D 2003\n"
    "Bild- und Tonformate: Stereo, 16:9\n"
    "ZDF: 15.10./20:15\n"
    "Darsteller: ...\n"
    "Ein Krimi\n";

TEST(Conversion, WorkedExampleImage) {
  Converted c = convert({kNachtzug}, {2003, 10, 13});
  const Bytes expected = {
      0x49, 0x6E, 0x66, 0x6F, 0x9C, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x10,  // header
      0x00, 0x01, 0x04, 0x37, 0x00, 0x07,                                      // network
      0x6D, 0x66, 0x00, 0x05,                                                  // service
      0xCE, 0xBF, 0x00, 0x03,                                                  // day
      0x20, 0x15, 0x42, 0x00, 0x00, 0x22,                                      // event
      0xFF, 0xFF,                                                              // end marker
      0x84, 0x01, 0x45, 'N', 'a', 'c', 'h', 't', 'z', 'u', 'g', 0x00, 'T', 'e', 'i', 'l', ' ', '1', 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // zero fill to 64
      0x00, 0x10, 0x00, 0x00, 0x22, 'E', 'i', 'n', ' ', 'K', 'r', 'i', 'm', 'i', 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00,  // terminator
  };
  EXPECT_EQ(c.image, expected);
  EXPECT_EQ(c.first_part_size, 64);
  EXPECT_EQ(c.console, "\nheute=CEBD\rKonvertiere... 1");
}

TEST(Conversion, PastAirTimesGiveNoEvent) {
  Converted c = convert({kNachtzug}, {2003, 10, 16});
  EXPECT_EQ(c.event_count, 0);
  EXPECT_EQ(c.first_part_size, 16);
  EXPECT_EQ(c.console, "\nheute=CEC0");
}

}  // namespace
}  // namespace korvan
