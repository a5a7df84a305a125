#pragma once
// Day numbers of the image: the Modified Julian Date modulo 65536, from a
// day and month of the clock's current year (month 13 is January of the
// next year).

#include <cstdint>

#include "common/clock.h"

namespace korvan {

inline constexpr std::int32_t DAY_NUMBER_BASE = 51909;  // 31 December 2000

struct Today {
  std::uint16_t day = 0;
  std::uint16_t month = 0;
};

// DayNumber of `day` of `month` (1..13) of `year`. Days past the end of
// their month count on into the next month.
inline std::uint16_t day_number_in_year(int year, std::int32_t day, std::int32_t month) {
  constexpr std::int32_t MONTH_START_DAYS[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  const std::int32_t y = year - 2001;
  // The current year's 29 February counts once the date lies after February.
  const std::int32_t y_leap = month > 2 ? y + 1 : y;
  const std::int32_t leap_days = y_leap >= 0 ? y_leap / 4 : -((-y_leap + 3) / 4);
  return static_cast<std::uint16_t>(day + MONTH_START_DAYS[month] + DAY_NUMBER_BASE + 365 * y + leap_days);
}

// DayNumber of `day` of `month` (1..13) in the clock's current year: the
// clock is read for every day number. Runs for every air time, so it is
// kept in line with its callers.
inline std::uint16_t compute_day_number(const Clock& clock, std::uint16_t day, std::uint16_t month) {
  const CalendarDate now = clock.local_date();
  if (month > 13) month = 13;  // callers never pass more; keeps the table read in bounds
  return day_number_in_year(now.year, day, month);
}

// Fixes Today from the clock and returns its DayNumber.
std::uint16_t compute_today(const Clock& clock, Today* today);

}  // namespace korvan
