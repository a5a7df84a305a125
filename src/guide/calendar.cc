#include "guide/calendar.h"

#include <algorithm>

namespace korvan {
namespace {

std::uint16_t day_number_in_year(int year, int day, int month) {
  // Month 13 is January of the next year; a month below 1 counts as January.
  const std::int64_t first_of_month =
      month >= 13 ? modified_julian_date(year + 1, 1, 1) : modified_julian_date(year, std::max(month, 1), 1);
  return day_number_of_mjd(first_of_month + day - 1);
}

}  // namespace

std::uint16_t compute_day_number(const Clock& clock, std::uint16_t day, std::uint16_t month) {
  // Callers never pass a month past 13.
  return day_number_in_year(clock.local_date().year, day, month);
}

std::uint16_t compute_today(const Clock& clock, Today* today) {
  CalendarDate now = clock.local_date();
  today->day = static_cast<std::uint16_t>(now.day);
  today->month = static_cast<std::uint16_t>(now.month);
  return day_number_in_year(now.year, now.day, now.month);
}

}  // namespace korvan
