/*
 * Fills Today and computes the day number from one reading of the clock, so both describe the same
 * date.
 */
#include "guide/calendar.h"

namespace korvan {

std::uint16_t compute_today(const Clock& clock, Today* today) {
  CalendarDate now = clock.local_date();
  today->day = static_cast<std::uint16_t>(now.day);
  today->month = static_cast<std::uint16_t>(now.month);
  return day_number_in_year(now.year, now.day, now.month);
}

}  // namespace korvan
