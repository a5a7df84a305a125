#include "guide/calendar.h"

#include <algorithm>

namespace korvan {

std::uint16_t compute_day_number(const Clock& clock, std::uint16_t day, std::uint16_t month) {
  // Callers never pass a month past 13.
  return YearDayNumbers(clock.local_date().year).of(day, month);
}

YearDayNumbers::YearDayNumbers(int year) {
  // Month 13 is January of the next year; month 0 counts as January.
  for (int month = 0; month < 14; ++month) {
    first_of_month_[month] =
        month >= 13 ? modified_julian_date(year + 1, 1, 1) : modified_julian_date(year, std::max(month, 1), 1);
  }
}

std::uint16_t compute_today(const Clock& clock, Today* today) {
  CalendarDate now = clock.local_date();
  today->day = static_cast<std::uint16_t>(now.day);
  today->month = static_cast<std::uint16_t>(now.month);
  today->year = now.year;
  return YearDayNumbers(now.year).of(static_cast<std::uint16_t>(now.day), static_cast<std::uint16_t>(now.month));
}

}  // namespace korvan
