#include "image/group_sizes.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/event_order.h"

namespace korvan {
namespace {

EventEntry event(std::uint16_t service_id, std::uint16_t day) {
  EventEntry e{};
  e.original_network_id = 1;
  e.transport_stream_id = 1101;
  e.service_id = service_id;
  e.day_number = day;
  e.hour = 20;
  e.minute = 15;
  return e;
}

// The counts give the index size that sorting and measuring give.
TEST(GroupSizes, IndexSizeEqualsTheMeasuredOne) {
  GroupSizes groups;
  std::vector<EventEntry> events;
  EXPECT_EQ(groups.index_size(0), compute_index_size(events.data(), 0));
  const std::uint16_t services[] = {28106, 28006, 28106, 12003};
  for (std::uint16_t service : services) {
    std::vector<EventEntry> programme = {event(service, 52930), event(service, 52931), event(service, 52930)};
    for (EventEntry& e : programme) e.original_network_id = service == 12003 ? 133 : 1;
    std::uint16_t scratch[3];
    ASSERT_TRUE(groups.fits(programme.data(), 3, scratch));
    groups.add(programme.data(), 3);
    events.insert(events.end(), programme.begin(), programme.end());
  }
  const auto count = static_cast<std::int32_t>(events.size());
  sort_events(events.data(), count);
  EXPECT_EQ(groups.index_size(count), compute_index_size(events.data(), count));
}

// A service keeps at most 1023 distinct days: its block of 1024 day slots
// always keeps one free, so every search in it ends.
TEST(GroupSizes, AServiceHoldsAtMost1023Days) {
  GroupSizes groups;
  std::uint16_t scratch[2];
  for (std::uint16_t day = 0; day < 1022; ++day) {
    EventEntry e = event(28106, static_cast<std::uint16_t>(50000 + day));
    ASSERT_TRUE(groups.fits(&e, 1, scratch)) << day;
    groups.add(&e, 1);
  }
  // 1022 days stored: one more day fits, two do not.
  EventEntry two_days[] = {event(28106, 60000), event(28106, 60001)};
  EXPECT_FALSE(groups.fits(two_days, 2, scratch));
  EXPECT_TRUE(groups.fits(two_days, 1, scratch));
  groups.add(two_days, 1);

  // 1023 days: a new day is refused, a stored day still takes events, and
  // another service has days of its own.
  EventEntry new_day = event(28106, 60001);
  EventEntry stored_day = event(28106, 50000);
  EventEntry other_service = event(28006, 60001);
  EXPECT_FALSE(groups.fits(&new_day, 1, scratch));
  EXPECT_TRUE(groups.fits(&stored_day, 1, scratch));
  EXPECT_TRUE(groups.fits(&other_service, 1, scratch));
  groups.add(&stored_day, 1);
  EXPECT_EQ(groups.index_size(1024), 12 + 6 + 4 + 4 * 1023 + 6 * 1024 + 2);
}

}  // namespace
}  // namespace korvan
