// Listings through the whole conversion: commit order by start instant,
// duplicates kept once, and whole days when the image is full.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "guide/conversion.h"
#include "guide/xmltv_time.h"

namespace korvan {
namespace {

// Owns its text and gives it out in order; a read at the end returns 0, which tells the reader
// that the input is over.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  std::size_t read(char* out, std::size_t size) override {
    // At the end this is 0 and used_ equals the text's size, a position that copy() still accepts.
    std::size_t n = std::min(size, text_.size() - used_);
    text_.copy(out, n, used_);
    used_ += n;
    return n;
  }

 private:
  std::string text_;
  std::size_t used_ = 0;
};

// UTC all year round: the tests below are about order and capacity.
class UtcZone final : public LocalZone {
 public:
  bool to_local(std::int64_t utc, LocalDateTime* local) const override {
    // Quotient and remainder round toward zero, so this holds for instants from 1970 on; the
    // listings here lie in 2003.
    const CivilDate date = civil_from_days(utc / 86400);
    *local = LocalDateTime{static_cast<int>(date.year), date.month, date.day, static_cast<int>(utc % 86400 / 3600),
                           static_cast<int>(utc % 3600 / 60)};
    return true;
  }
};

// A listing ordered by channel, as grabbers write them: `channels` channels,
// `days` days from 2003-10-13, a programme every quarter hour, every title
// its own.
std::string listing(int channels, int days) {
  std::string xml = "<?xml version=\"1.0\"?>\n<tv>\n";
  char line[200];
  for (int c = 0; c < channels; ++c) {
    for (int d = 0; d < days; ++d) {
      for (int q = 0; q < 96; ++q) {
        // q counts quarter hours: 37 gives hour 37 / 4 = 9 and minute 37 % 4 * 15 = 15. The day is
        // added to the 13th without a carry into November, so `days` may be at most 19.
        std::snprintf(line, sizeof line,
                      "<programme start=\"200310%02d%02d%02d00 +0000\" channel=\"c%d\"><title>P %d %d %d</title>"
                      "</programme>\n",
                      13 + d, q / 4, q % 4 * 15, c, c, d, q);
        xml += line;
      }
    }
  }
  return xml + "</tv>\n";
}

// Writes one sender line per channel, for channel 2 "S2: ,102,1,1,c2". The last field repeats the
// channel id that listing() writes, so both must be changed together.
ChannelTable table_of(int channels) {
  std::string sender;
  for (int c = 0; c < channels; ++c) sender += "S" + std::to_string(c) + ": ," + std::to_string(100 + c) + ",1,1,c" + std::to_string(c) + "\n";
  ChannelTable table;
  table.load_sender_text(sender);
  return table;
}

// What is compared after a conversion: the number of events by service id and day number, the
// image's bytes and the console's error text.
struct Result {
  std::map<int, std::map<int, int>> events_per_service_day;
  std::string image;
  std::string err;
};

// Takes one listing through the calls in their order: begin, read, commit, compose. The events are
// counted between commit and compose, so the counts show what the commit kept.
Result convert_listing(const ChannelTable& table, const std::string& xml, Algorithms algorithms) {
  const UtcZone zone;
  FixedClock clock(CalendarDate{2003, 10, 13}, &zone);
  CaptureConsole console;
  Conversion conversion(table, clock, console, algorithms);
  conversion.begin();
  TextSource source(xml);
  EXPECT_TRUE(conversion.read_listing(source, "tv.xml"));
  conversion.commit_listings();
  Result result;
  for (std::int32_t i = 0; i < conversion.stores().event_count; ++i) {
    const EventEntry& e = conversion.stores().events[i];
    ++result.events_per_service_day[e.service_id][e.day_number];
  }
  ComposedImage image = conversion.compose();
  // Copied, so that the result does not depend on `image` or `conversion`, which end with this
  // function.
  result.image.assign(reinterpret_cast<const char*>(image.first_part), static_cast<std::size_t>(image.first_part_size));
  result.err = console.err_text;
  return result;
}

// 40 channels with 96 programmes on each of 10 days make 38,400 events, more than the image takes.
// The test fixes no number of held days: it asks for more than one and fewer than ten, complete,
// and the same for each channel.
TEST(ListingConversion, AFullImageHoldsWholeDaysOfEveryChannel) {
  const int channels = 40, days = 10;
  const ChannelTable table = table_of(channels);
  const std::string xml = listing(channels, days);
  const Result fast = convert_listing(table, xml, Algorithms::fast);
  ASSERT_EQ(fast.events_per_service_day.size(), static_cast<std::size_t>(channels));
  std::set<int> held_days;
  for (const auto& [service, per_day] : fast.events_per_service_day) {
    std::set<int> service_days;
    for (const auto& [day, count] : per_day) {
      EXPECT_EQ(count, 96) << service << " " << day;
      service_days.insert(day);
    }
    // An empty set marks the first service, whose days the others must match; a service enters the
    // map with at least one day.
    if (held_days.empty()) held_days = service_days;
    EXPECT_EQ(service_days, held_days) << service;
  }
  ASSERT_GT(held_days.size(), 1u);
  ASSERT_LT(held_days.size(), static_cast<std::size_t>(days));  // the image is full before the last day
  // The set is ordered, so rbegin() is the latest day held. Subtracting 40587 turns its day number
  // into the count from 1970 that civil_from_days() takes.
  const CivilDate last = civil_from_days(*held_days.rbegin() - 40587);
  char expected[80];
  // \xDF is the sharp s in Windows-1252; the escape ends there because 'l' is no hexadecimal
  // digit.
  std::snprintf(expected, sizeof expected, "bis einschlie\xDFlich %02d.%02d.%04d", last.day, last.month,
                static_cast<int>(last.year));
  EXPECT_NE(fast.err.find(expected), std::string::npos) << fast.err;
  // The reference measuring sorts the stored events; the day rule returns
  // to the same state all the same.
  EXPECT_EQ(convert_listing(table, xml, Algorithms::reference).image, fast.image);
}

TEST(ListingConversion, DuplicatesAreKeptOnce) {
  const ChannelTable table = table_of(2);
  const std::string one = listing(2, 1);
  const UtcZone zone;
  FixedClock clock(CalendarDate{2003, 10, 13}, &zone);
  CaptureConsole console;
  Conversion conversion(table, clock, console);
  conversion.begin();
  // Two sources of the same text, since one that has been read stays at its end.
  TextSource first(one), second(one);
  ASSERT_TRUE(conversion.read_listing(first, "a.xml"));
  ASSERT_TRUE(conversion.read_listing(second, "b.xml"));
  ASSERT_TRUE(conversion.commit_listings());
  // 384 programmes were read, 192 from each listing; the second set adds neither events nor
  // repeats.
  EXPECT_EQ(conversion.stores().event_count, 2 * 96);
  EXPECT_EQ(conversion.stores().repeat_count, 0);
}

}  // namespace
}  // namespace korvan
