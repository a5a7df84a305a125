/*
 * Turns calendar dates into a running day count and back, so that adding days, weekdays and day
 * numbers become plain integer sums. days_since_1970 and date_from_days_since_1970 undo each
 * other, and both must keep the same March-based year and the same offset. The parser relies on
 * that pair to reject impossible dates.
 */
#include "civil_date.h"

#include <charconv>

namespace korvan::bench {

// Day counting after Howard Hinnant's days_from_civil: years start in March
// so that the leap day ends the year.
long days_since_1970(const CivilDate& date) {
  const long y = date.year - (date.month <= 2 ? 1 : 0);
  // Integer division rounds towards zero, so negative years are moved down first to keep
  // year_of_era between 0 and 399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long year_of_era = y - era * 400;
  const long month_from_march = (date.month + 9) % 12;
  const long day_of_year = (153 * month_from_march + 2) / 5 + date.day - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 719468 is the count for 1 January 1970 itself: era 4 gives 584388 and day_of_era is 135080.
  return era * 146097 + day_of_era - 719468;
}

CivilDate date_from_days_since_1970(long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long day_of_era = days - era * 146097;
  const long year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long month_from_march = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  const int month = static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
  return CivilDate{year, month, day};
}

CivilDate add_days(const CivilDate& date, long days) {
  return date_from_days_since_1970(days_since_1970(date) + days);
}

int weekday(const CivilDate& date) {
  // 1 January 1970 was a Thursday (3 when Monday is 0).
  const long days = days_since_1970(date) + 3;
  // The first % can be negative for days before 1970, so 7 is added before the second: 28 December
  // 1969 gives -1, then 6, a Sunday.
  return static_cast<int>(((days % 7) + 7) % 7);
}

long modified_julian_date(const CivilDate& date) {
  return days_since_1970(date) - days_since_1970(CivilDate{1858, 11, 17});
}

namespace {

bool read_number(std::string_view text, int* value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
  // The whole text must be a number, so trailing characters fail, as does a value too large for
  // int.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool is_valid(const CivilDate& date) {
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.year < 1) return false;
  // A day past the month's end comes back as another date: 31 April returns as 1 May and is
  // refused.
  return date_from_days_since_1970(days_since_1970(date)) == date;
}

}  // namespace

std::optional<CivilDate> parse_civil_date(std::string_view text, int default_year) {
  CivilDate date;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    if (!read_number(text.substr(0, 4), &date.year) || !read_number(text.substr(5, 2), &date.month) ||
        !read_number(text.substr(8, 2), &date.day)) {
      return std::nullopt;
    }
  } else {
    // Text such as 2003-1-13 is not ten characters long, lands here and fails for want of a dot.
    const size_t first_dot = text.find('.');
    if (first_dot == std::string_view::npos) return std::nullopt;
    const size_t second_dot = text.find('.', first_dot + 1);
    if (second_dot == std::string_view::npos) return std::nullopt;
    if (!read_number(text.substr(0, first_dot), &date.day) ||
        !read_number(text.substr(first_dot + 1, second_dot - first_dot - 1), &date.month)) {
      return std::nullopt;
    }
    const std::string_view year = text.substr(second_dot + 1);
    date.year = default_year;
    if (!year.empty() && !read_number(year, &date.year)) return std::nullopt;
  }
  if (!is_valid(date)) return std::nullopt;
  return date;
}

}  // namespace korvan::bench
