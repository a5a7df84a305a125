/*
 * Checks day numbers against fixed dates, including the leap day, month 13, years before 2001 and
 * the wrap from 65535 to 0.
 */
#include "guide/calendar.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(Calendar, TodayOn13October2003) {
  FixedClock clock({2003, 10, 13});
  Today today;
  // 0xCEBD is 52925: 13 + 273 days before October + 51909 + 730 for two years + no leap day yet.
  EXPECT_EQ(compute_today(clock, &today), 0xCEBD);
  EXPECT_EQ(today.day, 13);
  EXPECT_EQ(today.month, 10);
}

TEST(Calendar, DayNumbers) {
  struct {
    int year;
    std::uint16_t day, month;
    int expected;
  } cases[] = {
      {2001, 1, 1, 51910},  {2003, 1, 13, 53005},  {2004, 29, 2, 53064}, {2004, 1, 3, 53065},
      {2004, 31, 12, 53370}, {2004, 1, 13, 53371}, {2003, 31, 2, 52701}, {2004, 31, 2, 53066},
      {2003, 15, 10, 52927}, {2038, 22, 4, 65535}, {2038, 23, 4, 0},     {2000, 1, 1, 51544},
      {2000, 1, 3, 51604},
      // 2100 is no leap year: its 29 February is 1 March.
      {2100, 28, 2, 22591}, {2100, 29, 2, 22592}, {2100, 1, 3, 22592}, {2100, 1, 13, 22898},
  };
  for (const auto& c : cases) {
    // Only the year of this date enters the result; day and month come from the case.
    FixedClock clock({c.year, 6, 1});
    EXPECT_EQ(compute_day_number(clock, c.day, c.month), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
}  // namespace korvan
