#pragma once
// Calendar arithmetic for generated guides: air dates are spread over a span
// of days from a start date, printed as day and month, and grouped by the
// receiver's day number.

#include <optional>
#include <string_view>

namespace korvan::bench {

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31

  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Days since 1 January 1970 (negative before it), proleptic Gregorian.
long days_since_1970(const CivilDate& date);
CivilDate date_from_days_since_1970(long days);
CivilDate add_days(const CivilDate& date, long days);
// 0 = Monday .. 6 = Sunday.
int weekday(const CivilDate& date);
// Modified Julian Date: days since 17 November 1858.
long modified_julian_date(const CivilDate& date);

// "YYYY-MM-DD", or "DD.MM." / "DD.MM.YYYY" (the year taken from
// `default_year` when missing). Empty when the text is no valid date.
std::optional<CivilDate> parse_civil_date(std::string_view text, int default_year);

}  // namespace korvan::bench
