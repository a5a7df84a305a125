/*
 * Checks that sort_events puts events into the order compare_events defines and that
 * compute_index_size measures the sorted result. Small hand-made lists have their expected order
 * written out; large pseudo-random ones are copied first and compared entry by entry with
 * std::stable_sort of the copy. The av_flags byte takes no part in the order, so it serves as a
 * mark that shows whether equal events kept their places. Where several events are measured they
 * are sorted first, since group sizes belong to runs of neighbouring entries.
 */
#include "image/event_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace korvan {
namespace {

// Starts from an all-zero entry, so the group sizes are 0 until compute_index_size sets them. Hour
// and minute are cut to one byte, which lets callers pass 0x80 | 10 without a cast.
EventEntry event(std::uint16_t onid, std::uint16_t tsid, std::uint16_t sid, std::uint16_t day, int hour,
                 int minute, std::int32_t title_offset, std::uint8_t av = 0) {
  EventEntry e{};
  e.original_network_id = onid;
  e.transport_stream_id = tsid;
  e.service_id = sid;
  e.day_number = day;
  e.hour = static_cast<std::uint8_t>(hour);
  e.minute = static_cast<std::uint8_t>(minute);
  e.title_offset = title_offset;
  e.av_flags = av;
  return e;
}

TEST(EventOrder, SortsByAllKeysNetworkFirst) {
  // Network 133 has the smallest service id, 10, yet must come last, because the network id is
  // compared first.
  std::vector<EventEntry> events = {
      event(133, 2, 10, 100, 20, 15, 0),  event(1, 1101, 28106, 101, 9, 0, 8),
      event(1, 1079, 28006, 100, 20, 15, 4), event(1, 1101, 28106, 100, 20, 15, 8),
      event(1, 1101, 28106, 100, 20, 15, 2), event(1, 1101, 28106, 100, 9, 30, 0),
      event(1, 1101, 28106, 100, 20, 0x80 | 10, 0),
  };
  sort_events(events.data(), static_cast<std::int32_t>(events.size()));
  std::vector<std::pair<int, int>> order;  // (service, title offset) after the sort
  for (const auto& e : events) order.emplace_back(e.service_id, e.title_offset);
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{
                       {28006, 4}, {28106, 0}, {28106, 0}, {28106, 2}, {28106, 8}, {28106, 8}, {10, 0}}));
  // The pairs in `order` cannot tell the two (28106, 0) entries apart, nor the two (28106, 8)
  // entries. Minute and day do: 9:30 comes before 20:10, and day 101 follows day 100 although it
  // starts at 9:00.
  EXPECT_EQ(events[1].minute, 30);
  EXPECT_EQ(events[2].minute, 0x80 | 10);  // bit 7 ignored: 20:10 before 20:15
  EXPECT_EQ(events[5].day_number, 101);
}

// The sort packs the keys into two numbers and writes the entries back from
// them; the result must be exactly a stable sort by compare_events, every
// byte carried, whether few or many events are sorted.
TEST(EventOrder, SortEqualsAStableSortByCompareEvents) {
  std::mt19937 rng(52927);
  auto pick = [&rng](unsigned n) { return static_cast<int>(rng() % n); };
  for (int count : {0, 1, 2, 63, 64, 3000}) {
    std::vector<EventEntry> events;
    for (int i = 0; i < count; ++i) {
      // The casts wrap: 2 * 65000 = 130000 becomes 64464, and day 65534 + 2 becomes 0, which sorts
      // before the other two. The title offset reaches 400000 + 2^30 = 1074141824, still within 32
      // signed bits. The compiler chooses the order in which the arguments draw from rng; that
      // does not matter, because the expected order comes from the same list.
      events.push_back(event(static_cast<std::uint16_t>(pick(3) * 65000), static_cast<std::uint16_t>(pick(3)),
                             static_cast<std::uint16_t>(pick(4) * 20000),
                             static_cast<std::uint16_t>(65534 + pick(3)), pick(256), pick(256),
                             pick(5) * 100000 + (pick(2) << 30), static_cast<std::uint8_t>(pick(256))));
    }
    std::vector<EventEntry> expected = events;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const EventEntry& a, const EventEntry& b) { return compare_events(a, b) < 0; });
    sort_events(events.data(), count);
    for (int i = 0; i < count; ++i) {
      const EventEntry& a = events[static_cast<size_t>(i)];
      const EventEntry& b = expected[static_cast<size_t>(i)];
      // Two events equal in all seven keys but swapped would differ in av_flags here, unless their
      // flags happen to match.
      ASSERT_EQ(std::tie(a.original_network_id, a.transport_stream_id, a.service_id, a.day_number, a.hour,
                         a.minute, a.title_offset, a.av_flags),
                std::tie(b.original_network_id, b.transport_stream_id, b.service_id, b.day_number, b.hour,
                         b.minute, b.title_offset, b.av_flags))
          << count << " events, entry " << i;
    }
  }
}

// Events as guides give them (few services, days within weeks, clock
// times, title offsets within the pool) take a sort by compact keys; it must
// give exactly the stable sort by compare_events too: runs of one start
// with many titles, equal events whose carried bytes differ, one service or
// one start only, days on both sides of the 16-bit wrap.
TEST(EventOrder, GuideLikeEventsSortAsAStableSortByCompareEvents) {
  struct Service {
    std::uint16_t onid, tsid, sid;
  };
  // A shape uses the first `services` entries, so their order matters: 1 gives a single service, 2
  // gives two that differ only in the service id, 3 adds another transport stream.
  const std::vector<Service> services = {{1, 1101, 28106}, {1, 1101, 28107}, {1, 1079, 28006}, {133, 2, 10},
                                         {1, 1101, 28108}, {8468, 1, 65535}, {65535, 65535, 1}};
  std::mt19937 rng(28106);
  auto pick = [&rng](unsigned n) { return static_cast<int>(rng() % n); };
  struct Shape {
    int count;
    unsigned services, days, hours, minutes, titles;
    int first_day;
  };
  // From first day 65516, 40 days give 65516 to 65535 and then 0 to 19, which sort first. In the
  // shape of 500 all events compare equal, so the list must come back unchanged.
  for (const Shape& shape : {Shape{64, 7, 45, 24, 60, 500, 52927}, Shape{5000, 7, 45, 24, 60, 3, 52927},
                             Shape{30000, 7, 400, 24, 60, 20000, 52927}, Shape{3000, 3, 40, 24, 60, 40, 65516},
                             Shape{2000, 1, 1, 1, 1, 200, 52927}, Shape{500, 1, 1, 1, 1, 1, 52927},
                             Shape{4000, 2, 2, 2, 2, 9, 52927}}) {
    std::vector<EventEntry> events;
    for (int i = 0; i < shape.count; ++i) {
      const Service& s = services[static_cast<std::size_t>(pick(shape.services))];
      // About one event in sixteen gets bit 7 in its minute, so 59 becomes 187. The order ignores
      // the bit, but the sorted entry must still carry it.
      const int minute = pick(shape.minutes) | (pick(16) == 0 ? 0x80 : 0);
      // Offsets are multiples of 26 from 0 to (titles - 1) * 26, for 20000 titles up to 519974.
      const std::int32_t title = (static_cast<std::int32_t>(shape.titles) - 1 - pick(shape.titles)) * 26;
      events.push_back(event(s.onid, s.tsid, s.sid, static_cast<std::uint16_t>(shape.first_day + pick(shape.days)),
                             pick(shape.hours), minute, title, static_cast<std::uint8_t>(pick(256))));
    }
    std::vector<EventEntry> expected = events;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const EventEntry& a, const EventEntry& b) { return compare_events(a, b) < 0; });
    std::vector<EventEntry> sorted = events;
    sort_events(sorted.data(), shape.count);
    for (int i = 0; i < shape.count; ++i) {
      const EventEntry& a = sorted[static_cast<size_t>(i)];
      const EventEntry& b = expected[static_cast<size_t>(i)];
      // The entries start with group sizes 0 and sort_events clears them, so both sides must show
      // 0.
      ASSERT_EQ(std::tie(a.original_network_id, a.transport_stream_id, a.service_id, a.day_number, a.hour,
                         a.minute, a.title_offset, a.av_flags, a.network_group_size, a.service_group_size,
                         a.day_group_size),
                std::tie(b.original_network_id, b.transport_stream_id, b.service_id, b.day_number, b.hour,
                         b.minute, b.title_offset, b.av_flags, b.network_group_size, b.service_group_size,
                         b.day_group_size))
          << shape.count << " events, entry " << i;
    }
  }
}

// More services than compact keys rank take the general sort: the same
// order all the same.
TEST(EventOrder, ManyServicesSortAsAStableSortByCompareEvents) {
  std::mt19937 rng(1101);
  std::vector<EventEntry> events;
  for (int i = 0; i < 20000; ++i) {
    // Three transport streams times 6000 service ids allow up to 18000 different services among
    // the 20000 events.
    events.push_back(event(1, static_cast<std::uint16_t>(rng() % 3), static_cast<std::uint16_t>(rng() % 6000),
                           static_cast<std::uint16_t>(52927 + rng() % 30), static_cast<int>(rng() % 24),
                           static_cast<int>(rng() % 60), static_cast<std::int32_t>(rng() % 4) * 30,
                           static_cast<std::uint8_t>(rng())));
  }
  std::vector<EventEntry> expected = events;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const EventEntry& a, const EventEntry& b) { return compare_events(a, b) < 0; });
  sort_events(events.data(), static_cast<std::int32_t>(events.size()));
  for (std::size_t i = 0; i < events.size(); ++i) {
    ASSERT_EQ(compare_events(events[i], expected[i]), 0) << i;
    ASSERT_EQ(events[i].av_flags, expected[i].av_flags) << i;
  }
}

TEST(EventOrder, EqualEventsKeepTheirStoredOrder) {
  std::vector<EventEntry> events;
  // Numbers the equal events 0 to 49 in av_flags. The event of day 4, stored last, must move to
  // the front, which shifts them to positions 1 to 50.
  for (int i = 0; i < 50; ++i) events.push_back(event(1, 1, 1, 5, 10, 0, 0, static_cast<std::uint8_t>(i)));
  events.push_back(event(1, 1, 1, 4, 10, 0, 0));
  sort_events(events.data(), static_cast<std::int32_t>(events.size()));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(events[static_cast<size_t>(i + 1)].av_flags, i);
}

TEST(EventOrder, IndexSizeAndGroupSizes) {
  // Without events only the 12-byte header and the 2-byte end marker remain.
  EXPECT_EQ(compute_index_size(nullptr, 0), 14);

  std::vector<EventEntry> one = {event(1, 1079, 28006, 52927, 20, 15, 0)};
  // 12 header + 6 network + 4 service + 4 day + 6 event + 2 end marker. A group size leaves out
  // the group's own header: the day holds 6, the service 4 + 6 = 10, the network 4 + 10 = 14.
  EXPECT_EQ(compute_index_size(one.data(), 1), 34);
  EXPECT_EQ(one[0].network_group_size, 14);
  EXPECT_EQ(one[0].service_group_size, 10);
  EXPECT_EQ(one[0].day_group_size, 6);

  // Two networks; the second has two services, one of them on two days.
  std::vector<EventEntry> events = {
      event(1, 1, 1, 10, 1, 0, 0), event(1, 1, 1, 10, 2, 0, 0), event(1, 2, 1, 10, 1, 0, 0),
      event(1, 2, 1, 11, 1, 0, 0), event(1, 2, 7, 10, 1, 0, 0),
  };
  // The second round starts with the group sizes the first one set; sorting and measuring again
  // must give the same values.
  for (int round = 0; round < 2; ++round) {
    sort_events(events.data(), 5);
    EXPECT_EQ(compute_index_size(events.data(), 5), 12 + 2 * 6 + 3 * 4 + 4 * 4 + 5 * 6 + 2);
    EXPECT_EQ(events[0].network_group_size, 4 + 4 + 12);
    EXPECT_EQ(events[1].network_group_size, 0);
    EXPECT_EQ(events[1].day_group_size, 0);
    // Entry 2 has the same service id as entry 1, but its other transport stream starts a new
    // network and a new service.
    EXPECT_EQ(events[2].network_group_size, 4 + 4 + 6 + 4 + 6 + 4 + 4 + 6);
    EXPECT_EQ(events[2].service_group_size, 4 + 6 + 4 + 6);
    // Entry 3 starts a day within the service of entry 2, so its day size is set and its service
    // size stays 0.
    EXPECT_EQ(events[3].day_group_size, 6);
    EXPECT_EQ(events[3].service_group_size, 0);
    EXPECT_EQ(events[4].service_group_size, 10);
  }
}

}  // namespace
}  // namespace korvan
