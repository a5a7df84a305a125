#include "guide/air_times.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>
#include <vector>

namespace korvan {
namespace {

std::vector<AirTime> items_of(std::string_view text) {
  std::vector<AirTime> items;
  for_each_air_time(text, [&items](const AirTime& item) { items.push_back(item); });
  return items;
}

// A TVgenial air time is the one item "%hd.%hd./%hd:%hd". Without a negative
// value that text reads back as exactly its four values, so the conversion
// takes them without the text; a negative value brings a hyphen, which can
// start a further item.
TEST(AirTimes, AnItemWithoutNegativeValuesReadsBackAsItself) {
  const std::int16_t values[][4] = {
      {13, 10, 20, 15}, {0, 0, 0, 0}, {1, 1, 9, 5}, {31, 13, 99, 100}, {123, 4, 56, 7}, {32767, 32767, 32767, 32767},
  };
  for (const auto& v : values) {
    char text[64];
    std::snprintf(text, sizeof text, "%hd.%hd./%hd:%hd", v[0], v[1], v[2], v[3]);
    std::vector<AirTime> items = items_of(text);
    ASSERT_EQ(items.size(), 1u) << text;
    EXPECT_EQ(std::tie(items[0].day, items[0].month, items[0].hour, items[0].minute), std::tie(v[0], v[1], v[2], v[3]))
        << text;
  }
  EXPECT_EQ(items_of("-5.-10./-3:-15").size(), 2u);
}

// Plain items in a row and the irregular ones around them: fewer digits, a
// digit too many, blanks missing or doubled around the hyphen, text or
// nothing behind the last hyphen.
TEST(AirTimes, ListsOfPlainAndIrregularItems) {
  using Values = std::vector<std::tuple<int, int, int, int>>;
  auto values_of = [](std::string_view text) {
    Values values;
    for (const AirTime& item : items_of(text)) values.emplace_back(item.day, item.month, item.hour, item.minute);
    return values;
  };
  EXPECT_EQ(values_of("13.10./20:15 - 15.10./09:30 - 16.10./23:59"),
            (Values{{13, 10, 20, 15}, {15, 10, 9, 30}, {16, 10, 23, 59}}));
  EXPECT_EQ(values_of("13.10./20:15 - 15.10./9:30 - 16.10./23:59 - 17.10./00:00 - "),
            (Values{{13, 10, 20, 15}, {15, 10, 9, 30}, {16, 10, 23, 59}, {17, 10, 0, 0}}));
  EXPECT_EQ(values_of("13.10./20:15 -15.10./09:30"), (Values{{13, 10, 20, 15}, {15, 10, 9, 30}}));
  EXPECT_EQ(values_of("13.10./20:15  - 14.10./01:00 -  15.10./02:00 -"),
            (Values{{13, 10, 20, 15}, {14, 10, 1, 0}, {15, 10, 2, 0}}));
  EXPECT_EQ(values_of("13.10./20:155 - 14.10./01:00"), (Values{{13, 10, 20, 155}, {14, 10, 1, 0}}));
  EXPECT_EQ(values_of("13.10./20:15 - x - 14.10./01:00"), (Values{{13, 10, 20, 15}}));
  EXPECT_EQ(values_of("13.10./20:15 - 14.1o./01:00 - 15.10./02:00"), (Values{{13, 10, 20, 15}}));
  EXPECT_EQ(values_of("13.10./20:15 - -4.10./01:00 - 15.10./02:00"),
            (Values{{13, 10, 20, 15}, {-4, 10, 1, 0}, {4, 10, 1, 0}, {15, 10, 2, 0}}));
}

}  // namespace
}  // namespace korvan
