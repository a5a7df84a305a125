/*
 * Tests the day number conversion with fixed dates, with a walk through the whole 65536-day
 * window, and with round trips through both calendar functions outside that window.
 */
#include "inspect/day_date.h"

#include <gtest/gtest.h>

namespace korvan::inspect {
namespace {

TEST(InspectDayDate, KnownDayNumbers) {
  struct {
    std::uint16_t day_number;
    const char* date;
  } cases[] = {
      {51910, "2001-01-01"}, {52925, "2003-10-13"}, {52927, "2003-10-15"}, {53005, "2004-01-01"},
      {53064, "2004-02-29"}, {53065, "2004-03-01"}, {53370, "2004-12-31"}, {53371, "2005-01-01"},
      {65535, "2038-04-22"}, {0, "2038-04-23"},     {51909, "2180-06-06"},
  };
  // The pair 65535 and 0 crosses the wrap; 51909 is the last day of the window, read as 51909 +
  // 65536 = 117445.
  for (const auto& c : cases) EXPECT_EQ(iso_date(date_of_day_number(c.day_number)), c.date) << c.day_number;
}

// Walks the whole window of 65536 days once: each day number must give the
// calendar day after the one before it.
TEST(InspectDayDate, ConsecutiveNumbersAreConsecutiveDays) {
  CalendarDate previous = date_of_day_number(kFirstDayNumber);
  for (int step = 1; step < 65536; ++step) {
    // The cast wraps 65536 to 0, so the walk runs from 51910 up to 65535 and on from 0 to 51909.
    const auto day_number = static_cast<std::uint16_t>(kFirstDayNumber + step);
    const CalendarDate date = date_of_day_number(day_number);
    const bool next_day = date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
    const bool next_month = date.year == previous.year && date.month == previous.month + 1 && date.day == 1;
    const bool next_year = date.year == previous.year + 1 && date.month == 1 && date.day == 1 && previous.month == 12 &&
                           previous.day == 31;
    ASSERT_TRUE(next_day || next_month || next_year) << day_number << " " << iso_date(date);
    // next_month alone accepts a change of month after any day, so the length of the month just
    // left is checked here. The window includes 2100, which is no leap year.
    if (next_month) {
      const bool leap = previous.year % 4 == 0 && (previous.year % 100 != 0 || previous.year % 400 == 0);
      const int month_days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      ASSERT_EQ(previous.day, month_days[previous.month - 1]) << day_number;
    }
    previous = date;
    // Undoes the wrap by hand before comparing: day number 0 is MJD 65536, which is 24949 days
    // after 1 January 1970.
    ASSERT_EQ(days_from_civil(date), day_number + (day_number < kFirstDayNumber ? 65536 : 0) - kMjdOfUnixEpoch)
        << iso_date(date);
  }
}

TEST(InspectDayDate, DaysAroundTheEpochAndEras) {
  // The first value is 1 March of year 0, where the eras start; the last is 31 December 9999.
  for (std::int64_t days : {-719468ll, -146097ll, -1ll, 0ll, 1ll, 11016ll, 146097ll, 2932896ll}) {
    EXPECT_EQ(days_from_civil(civil_from_days(days)), days);
  }
  EXPECT_EQ(iso_date(civil_from_days(-1)), "1969-12-31");
  EXPECT_EQ(days_from_civil(CalendarDate{2000, 2, 29}), 11016);
}

}  // namespace
}  // namespace korvan::inspect
