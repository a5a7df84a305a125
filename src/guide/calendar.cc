#include "guide/calendar.h"

namespace korvan {
namespace {

constexpr std::int32_t MONTH_START_DAYS[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

std::int32_t floor_div4(std::int32_t v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); }

std::uint16_t day_number_in_year(int year, std::int32_t day, std::int32_t month) {
  std::int32_t y = year - 2001;
  // The current year's 29 February counts once the date lies after February.
  std::int32_t y_leap = month > 2 ? y + 1 : y;
  std::int32_t n = day + MONTH_START_DAYS[month] + DAY_NUMBER_BASE + 365 * y + floor_div4(y_leap);
  return static_cast<std::uint16_t>(n);
}

}  // namespace

std::uint16_t compute_day_number(const Clock& clock, std::uint16_t day, std::uint16_t month) {
  CalendarDate now = clock.local_date();
  if (month > 13) month = 13;  // callers never pass more; keeps the table read in bounds
  return day_number_in_year(now.year, day, month);
}

std::uint16_t compute_today(const Clock& clock, Today* today) {
  CalendarDate now = clock.local_date();
  today->day = static_cast<std::uint16_t>(now.day);
  today->month = static_cast<std::uint16_t>(now.month);
  return day_number_in_year(now.year, now.day, now.month);
}

}  // namespace korvan
