/*
 * Checks the date conversions against fixed dates, against each other and over the whole range of
 * 16-bit day numbers. The tables pin single results, among them leap days, century years and the
 * wrap past 65535. The walk at the end then ties each day number to its neighbour, so an error
 * between the pinned dates shows as well.
 */
#include "common/dates.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(Dates, KnownDays) {
  struct {
    int year, month, day;
    std::int64_t mjd;
  } cases[] = {
      {1858, 11, 17, 0},     {1970, 1, 1, 40587},    {1999, 12, 31, 51543}, {2000, 1, 1, 51544},
      {2000, 12, 31, 51909}, {2003, 10, 15, 52927},  {2004, 2, 29, 53064},  {2038, 4, 22, 65535},
  };
  // The date goes to its count and the count back to the date, so an error that both directions
  // share still fails against the fixed number.
  for (const auto& c : cases) {
    const std::string date = iso_date(CalendarDate{c.year, c.month, c.day});
    EXPECT_EQ(modified_julian_date(c.year, c.month, c.day), c.mjd) << date;
    EXPECT_EQ(iso_date(civil_from_mjd(c.mjd)), date) << c.mjd;
  }
  EXPECT_EQ(kMjdOfUnixEpoch, modified_julian_date(1970, 1, 1));
  EXPECT_EQ(DAY_NUMBER_BASE, modified_julian_date(2000, 12, 31));
}

TEST(Dates, DaysAroundTheEpochAndEras) {
  // Includes the shift itself (-719468 is 1 March of year 0), a whole era to either side of the
  // epoch, and 2932896, which is 9999-12-31.
  for (std::int64_t days : {-719468LL, -146097LL, -1LL, 0LL, 1LL, 11016LL, 12345LL, 24837LL, 100000LL, 146097LL,
                            2932896LL}) {
    const CalendarDate date = civil_from_days(days);
    EXPECT_EQ(days_from_civil(date.year, date.month, date.day), days) << days;
  }
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  EXPECT_EQ(iso_date(civil_from_days(-1)), "1969-12-31");
  EXPECT_EQ(days_from_civil(2000, 2, 29), 11016);
  const CalendarDate leap = civil_from_days(days_from_civil(2000, 2, 29));
  EXPECT_EQ(leap.year, 2000);
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
}

TEST(Dates, DaysInMonth) {
  struct {
    int year, month, days;
  } cases[] = {
      {2003, 1, 31}, {2003, 2, 28}, {2004, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
      {2100, 2, 28}, {2003, 4, 30}, {2003, 9, 30}, {2003, 12, 31},
  };
  for (const auto& c : cases) EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(Dates, KnownDayNumbers) {
  struct {
    std::uint16_t day_number;
    const char* date;
  } cases[] = {
      {51910, "2001-01-01"}, {52925, "2003-10-13"}, {52927, "2003-10-15"}, {53005, "2004-01-01"},
      {53064, "2004-02-29"}, {53065, "2004-03-01"}, {53370, "2004-12-31"}, {53371, "2005-01-01"},
      {65535, "2038-04-22"}, {0, "2038-04-23"},     {51909, "2180-06-06"},
  };
  // 51909 is the last number before the window's start, so it stands for 51909 + 65536 = 117445,
  // the window's last day. The second check makes sure that adding 65536 leaves the low 16 bits
  // alone.
  for (const auto& c : cases) {
    EXPECT_EQ(iso_date(date_of_day_number(c.day_number)), c.date) << c.day_number;
    EXPECT_EQ(day_number_of_mjd(mjd_of_day_number(c.day_number)), c.day_number) << c.date;
  }
}

// Walks the whole window of 65536 days once: each day number must give the
// calendar day after the one before it.
TEST(Dates, ConsecutiveNumbersAreConsecutiveDays) {
  CalendarDate previous = date_of_day_number(kFirstDayNumber);
  for (int step = 1; step < 65536; ++step) {
    // The cast wraps on purpose: step 13625 gives 65535, step 13626 gives 0, and the last step,
    // 65535, gives 51909.
    const auto day_number = static_cast<std::uint16_t>(kFirstDayNumber + step);
    const CalendarDate date = date_of_day_number(day_number);
    const bool next_day = date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
    const bool next_month = date.year == previous.year && date.month == previous.month + 1 && date.day == 1;
    const bool next_year = date.year == previous.year + 1 && date.month == 1 && date.day == 1 && previous.month == 12 &&
                           previous.day == 31;
    ASSERT_TRUE(next_day || next_month || next_year) << day_number << " " << iso_date(date);
    // A step to the first of the next month is right only if the previous month was at its end.
    // The new year needs no such check, since next_year already asks for 31 December.
    if (next_month) {
      // The leap rule and the month lengths are written out here rather than taken from
      // days_in_month, so the walk does not lean on the code under test.
      const bool leap = previous.year % 4 == 0 && (previous.year % 100 != 0 || previous.year % 400 == 0);
      const int month_days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      ASSERT_EQ(previous.day, month_days[previous.month - 1]) << day_number;
    }
    previous = date;
    // The expected count undoes the wrap by hand: day number 0 gives 0 + 65536 - 40587 = 24949,
    // which is 2038-04-23.
    ASSERT_EQ(days_from_civil(date.year, date.month, date.day),
              day_number + (day_number < kFirstDayNumber ? 65536 : 0) - kMjdOfUnixEpoch)
        << iso_date(date);
    ASSERT_EQ(day_number_of_mjd(modified_julian_date(date.year, date.month, date.day)), day_number);
  }
}

}  // namespace
}  // namespace korvan
