/*
 * Checks the day count against known dates, the weekday numbering and both date notations. Many of
 * the cases lie where month, year and leap-day borders could shift a result by one.
 */
#include "civil_date.h"

#include <gtest/gtest.h>

namespace korvan::bench {
namespace {

TEST(CivilDate, CountsDaysAcrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(days_since_1970(CivilDate{1970, 1, 1}), 0);
  EXPECT_EQ(modified_julian_date(CivilDate{2003, 10, 13}), 52925);
  EXPECT_EQ(modified_julian_date(CivilDate{2004, 1, 1}), 53005);
  // 65535 is the largest day number that fits in 16 bits.
  EXPECT_EQ(modified_julian_date(CivilDate{2038, 4, 22}), 65535);
  EXPECT_EQ(add_days(CivilDate{2003, 12, 31}, 1), (CivilDate{2004, 1, 1}));
  EXPECT_EQ(add_days(CivilDate{2004, 2, 28}, 1), (CivilDate{2004, 2, 29}));
  // 2003 is no leap year, so 28 February is followed by 1 March, unlike 2004 above.
  EXPECT_EQ(add_days(CivilDate{2003, 2, 28}, 1), (CivilDate{2003, 3, 1}));
  EXPECT_EQ(add_days(CivilDate{2003, 10, 13}, -13), (CivilDate{2003, 9, 30}));
}

TEST(CivilDate, Weekdays) {
  EXPECT_EQ(weekday(CivilDate{2003, 10, 13}), 0);  // Monday
  EXPECT_EQ(weekday(CivilDate{2003, 10, 18}), 5);
  EXPECT_EQ(weekday(CivilDate{2000, 1, 1}), 5);
  EXPECT_EQ(weekday(CivilDate{2024, 2, 29}), 3);
}

TEST(CivilDate, ParsesBothNotations) {
  struct Case {
    const char* text;
    bool valid;
    CivilDate date;
  };
  const Case cases[] = {
      {"2003-10-13", true, {2003, 10, 13}}, {"13.10.", true, {2010, 10, 13}},
      {"13.10.2003", true, {2003, 10, 13}}, {"1.2.", true, {2010, 2, 1}},
      {"2003-02-29", false, {}},            {"31.04.", false, {}},
      {"13.10", false, {}},                 {"2003-1-13", false, {}},
      {"x.10.", false, {}},                 {"", false, {}},
  };
  for (const Case& c : cases) {
    // The default year 2010 differs from the years written in the texts, so a result shows which
    // of the two was used.
    const auto date = parse_civil_date(c.text, 2010);
    EXPECT_EQ(date.has_value(), c.valid) << c.text;
    if (date && c.valid) {
      EXPECT_EQ(*date, c.date) << c.text;
    }
  }
}

}  // namespace
}  // namespace korvan::bench
