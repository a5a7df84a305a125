// Listings through their intake and the commit: commit order by start
// instant, duplicates kept once, and whole days when the image is full.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guide/conversion_report.h"
#include "guide/listing_intake.h"
#include "guide/listing_schedule.h"
#include "guide/xmltv_time.h"
#include "tests/utc_zone.h"

namespace korvan {
namespace {

// UTC all year round: the tests below are about order and capacity.
using testing::UtcZone;

// A listing ordered by channel, as grabbers write them: `channels` channels,
// `days` days from 2003-10-13, a programme every quarter hour, every title
// its own.
std::string listing(int channels, int days) {
  std::string xml = "<?xml version=\"1.0\"?>\n<tv>\n";
  char line[200];
  for (int c = 0; c < channels; ++c) {
    for (int d = 0; d < days; ++d) {
      for (int q = 0; q < 96; ++q) {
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

ChannelTable table_of(int channels) {
  std::string sender;
  for (int c = 0; c < channels; ++c) sender += "S" + std::to_string(c) + ": ," + std::to_string(100 + c) + ",1,1,c" + std::to_string(c) + "\n";
  ChannelTable table;
  table.load_sender_text(sender);
  return table;
}

struct Result {
  std::map<int, std::map<int, int>> events_per_service_day;
  std::string image;
  std::string err;
};

Result convert_listing(const ChannelTable& table, const std::string& xml, Algorithms algorithms) {
  const UtcZone zone;
  FixedClock clock(CalendarDate{2003, 10, 13}, &zone);
  CaptureConsole console;
  ProgrammeCommit commit(console, algorithms);
  UnknownChannels unknown;
  ListingIntake intake(table, clock, unknown);
  commit.begin();
  intake.begin(modified_julian_date(2003, 10, 13));
  MemorySource source(xml);
  XmltvError error;
  EXPECT_TRUE(intake.read(source, "tv.xml", &error));
  const ListingCommitEnd end = intake.commit(commit);
  if (end.image_full) report_full_listings(end, console);
  Result result;
  for (std::int32_t i = 0; i < commit.stores().event_count; ++i) {
    const EventEntry& e = commit.stores().events[i];
    ++result.events_per_service_day[e.service_id][e.day_number];
  }
  ComposedImage image = commit.compose();
  result.image.assign(reinterpret_cast<const char*>(image.first_part), static_cast<std::size_t>(image.first_part_size));
  result.image.append(reinterpret_cast<const char*>(image.descriptions), static_cast<std::size_t>(image.description_size));
  result.err = console.err_text;
  return result;
}

TEST(ListingIntake, AFullImageHoldsWholeDaysOfEveryChannel) {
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
    if (held_days.empty()) held_days = service_days;
    EXPECT_EQ(service_days, held_days) << service;
  }
  ASSERT_GT(held_days.size(), 1u);
  ASSERT_LT(held_days.size(), static_cast<std::size_t>(days));  // the image is full before the last day
  const CivilDate last = civil_from_mjd(*held_days.rbegin());
  char expected[80];
  std::snprintf(expected, sizeof expected, "bis einschlie\xDFlich %02d.%02d.%04d", last.day, last.month,
                static_cast<int>(last.year));
  EXPECT_NE(fast.err.find(expected), std::string::npos) << fast.err;
  // The reference measuring sorts the stored events; the day rule returns
  // to the same state all the same.
  EXPECT_EQ(convert_listing(table, xml, Algorithms::reference).image, fast.image);
}

// Every quarter hour of `days` days on `channels` channels a programme,
// every third one of 40 series, each with a description of its own;
// channel 0 runs 7 minutes late, so that in a listing ordered by channel a
// programme read later is often the first showing of its series. Ordered
// by channel or by time (channels in order at equal times), the commit
// order is the same.
std::string series_listing(int channels, int days, bool by_time) {
  struct Entry {
    long minute;
    std::string xml;
  };
  std::vector<Entry> entries;
  char title[80], line[400];
  for (int c = 0; c < channels; ++c) {
    for (int d = 0; d < days; ++d) {
      for (int q = 0; q < 96; ++q) {
        const int minute = q % 4 * 15 + (c == 0 ? 7 : 0);
        if (q % 3 == 0) {
          std::snprintf(title, sizeof title, "Serie %d", (c * 7 + q) % 40);
        } else {
          std::snprintf(title, sizeof title, "Eine Sendung mit einem recht langen Titel %d %d %d", c, d, q);
        }
        std::snprintf(line, sizeof line,
                      "<programme start=\"200310%02d%02d%02d00 +0000\" channel=\"c%d\"><title>%s</title>"
                      "<desc>Folge %d %d %d mit einer l\xC3\xA4ngeren Beschreibung</desc></programme>\n",
                      13 + d, q / 4, minute, c, title, c, d, q);
        entries.push_back(Entry{(d * 24L + q / 4) * 60 + minute, line});
      }
    }
  }
  if (by_time) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.minute < b.minute; });
  }
  std::string xml = "<?xml version=\"1.0\"?>\n<tv>\n";
  for (const Entry& e : entries) xml += e.xml;
  return xml + "</tv>\n";
}

TEST(ListingIntake, ProgrammesHeldForAFullImageDoNotDependOnTheFileOrder) {
  // The image is full after a few days: the days behind are dropped while
  // reading, at different moments in the two orders, and in the order by
  // channel the description of a series passes to a showing read later but
  // aired earlier.
  const int channels = 20, days = 8;
  const ChannelTable table = table_of(channels);
  const Result by_channel = convert_listing(table, series_listing(channels, days, false), Algorithms::fast);
  const Result by_time = convert_listing(table, series_listing(channels, days, true), Algorithms::fast);
  ASSERT_NE(by_channel.err.find("bis einschlie\xDF"), std::string::npos) << by_channel.err;
  EXPECT_EQ(by_channel.err, by_time.err);
  EXPECT_EQ(by_channel.events_per_service_day, by_time.events_per_service_day);
  EXPECT_TRUE(by_channel.image == by_time.image);
  // Series 7 is first shown at 00:00 on channel 1; channel 0 shows it at
  // 21:52 of the same day, and that programme is read first.
  EXPECT_NE(by_channel.image.find("Folge 1 0 0 mit"), std::string::npos);
  EXPECT_EQ(by_channel.image.find("Folge 0 0 87 mit"), std::string::npos);
}

TEST(ListingIntake, DaysAreDroppedOnlyWhereTheCommitSurelyStops) {
  // One day of 200 channels, every title its own and 47 bytes long: the
  // commit stops within the day, after `stored` programmes.
  const int channels = 200;
  std::string xml = "<?xml version=\"1.0\"?>\n<tv>\n";
  char line[300];
  for (int c = 0; c < channels; ++c) {
    for (int q = 0; q < 96; ++q) {
      std::snprintf(line, sizeof line,
                    "<programme start=\"20031013%02d%02d00 +0000\" channel=\"c%d\"><title>Eine Sendung mit einem "
                    "recht langen Titel %05d</title></programme>\n",
                    q / 4, q % 4 * 15, c, c * 96 + q);
      xml += line;
    }
  }
  xml += "</tv>\n";
  const ChannelTable table = table_of(channels);
  std::int64_t stored = 0;
  for (const auto& [service, per_day] : convert_listing(table, xml, Algorithms::fast).events_per_service_day) {
    for (const auto& [day, count] : per_day) stored += count;
  }
  ASSERT_GT(stored, 0);
  ASSERT_LT(stored, channels * 96);
  const std::int64_t record_bytes = 52;  // 3 leading bytes, the title, its NUL, a pad byte
  // What was stored cannot be beyond the capacity, and so must be 40 more
  // (the measure leaves out the service and day headers of the index).
  EXPECT_FALSE(beyond_capacity(stored, stored * record_bytes));
  EXPECT_TRUE(beyond_capacity(stored + 40, (stored + 40) * record_bytes));
}

TEST(ListingIntake, DuplicatesAreKeptOnce) {
  const ChannelTable table = table_of(2);
  const std::string one = listing(2, 1);
  const UtcZone zone;
  FixedClock clock(CalendarDate{2003, 10, 13}, &zone);
  CaptureConsole console;
  ProgrammeCommit commit(console, Algorithms::fast);
  UnknownChannels unknown;
  ListingIntake intake(table, clock, unknown);
  commit.begin();
  intake.begin(modified_julian_date(2003, 10, 13));
  MemorySource first(one), second(one);
  XmltvError error;
  ASSERT_TRUE(intake.read(first, "a.xml", &error));
  ASSERT_TRUE(intake.read(second, "b.xml", &error));
  ASSERT_FALSE(intake.commit(commit).image_full);
  EXPECT_EQ(commit.stores().event_count, 2 * 96);
  EXPECT_EQ(commit.stores().repeat_count, 0);
}

}  // namespace
}  // namespace korvan
