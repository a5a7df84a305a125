#pragma once
// Dates of the proleptic Gregorian calendar, counted in days: from
// 1 January 1970 (the count of the C library's instants) and as Modified
// Julian Dates, whose low 16 bits are the image's day numbers.

#include <cstdint>
#include <string>

namespace korvan {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};
// The name the listing code knows it by.
using CivilDate = CalendarDate;

// 28..31; `month` is 1..12.
int days_in_month(std::int64_t year, int month);

// Days from 1970-01-01 to the given day; months and days outside their
// range are not allowed.
std::int64_t days_from_civil(std::int64_t year, int month, int day);
// The day `days` after 1970-01-01 (before it for negative counts).
CalendarDate civil_from_days(std::int64_t days);

// The Modified Julian Date counts days since 17 November 1858.
inline constexpr std::int64_t kMjdOfUnixEpoch = 40587;  // 1970-01-01

inline std::int64_t modified_julian_date(std::int64_t year, int month, int day) {
  return days_from_civil(year, month, day) + kMjdOfUnixEpoch;
}
inline CalendarDate civil_from_mjd(std::int64_t mjd) { return civil_from_days(mjd - kMjdOfUnixEpoch); }

// An image's day number is the Modified Julian Date modulo 65536, so one
// number stands for dates 179 years apart. A conversion makes none before
// 1 January 2001, the day after DAY_NUMBER_BASE: a smaller number has
// wrapped past 65535.
inline constexpr std::int32_t DAY_NUMBER_BASE = 51909;  // 31 December 2000
inline constexpr std::uint16_t kFirstDayNumber = DAY_NUMBER_BASE + 1;

inline std::uint16_t day_number_of_mjd(std::int64_t mjd) { return static_cast<std::uint16_t>(mjd & 0xFFFF); }
// The Modified Julian Date a day number stands for, from 1 January 2001 on.
std::int64_t mjd_of_day_number(std::uint16_t day_number);
inline CalendarDate date_of_day_number(std::uint16_t day_number) {
  return civil_from_mjd(mjd_of_day_number(day_number));
}

// "YYYY-MM-DD".
std::string iso_date(const CalendarDate& date);

}  // namespace korvan
