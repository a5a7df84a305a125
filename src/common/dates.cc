/*
 * Converts between calendar dates and day counts by arithmetic alone, without tables of years or
 * loops. Both directions shift the count by 719468, the days from 1 March of year 0 to 1 January
 * 1970, and must use the same shift to undo each other.
 */
#include "common/dates.h"

#include <cstdio>

namespace korvan {

int days_in_month(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Both directions count whole eras of 400 years (146097 days) from
// 1 March of year 0, so that the leap day ends its year (H. Hinnant's
// algorithms).
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  // January and February belong to the year that began the March before: 2004-02-29 counts in year
  // 2003.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are lowered first: year -1 gives era -1 and
  // year_of_era 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61 for
  // March, April, May.
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

CalendarDate civil_from_days(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives (146096
  // - 100 + 4 - 1) / 365 = 399, not 400.
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t march_month = (5 * day_of_year + 2) / 153;  // 0 = March
  CalendarDate date;
  date.day = static_cast<int>(day_of_year - (153 * march_month + 2) / 5 + 1);
  date.month = static_cast<int>(march_month < 10 ? march_month + 3 : march_month - 9);
  date.year = static_cast<int>(year_of_era + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

std::int64_t mjd_of_day_number(std::uint16_t day_number) {
  return day_number < kFirstDayNumber ? std::int64_t{day_number} + 65536 : std::int64_t{day_number};
}

std::string iso_date(const CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace korvan
