#pragma once
// Turns an image's day numbers back into calendar dates. A day number is the
// Modified Julian Date (days since 17 November 1858) modulo 65536, so one
// number stands for many dates 179 years apart; the converter picks the one
// from 1 January 2001 on, the first day a conversion can produce.

#include <cstdint>
#include <string>

#include "common/clock.h"

namespace korvan::inspect {

// Modified Julian Date of 1 January 1970.
inline constexpr std::int64_t kMjdOfUnixEpoch = 40587;

// Proleptic Gregorian dates and their days counted from 1 January 1970.
CalendarDate civil_from_days(std::int64_t days);
std::int64_t days_from_civil(const CalendarDate& date);

// Day number of 1 January 2001; smaller numbers have wrapped past 65535.
inline constexpr std::uint16_t kFirstDayNumber = 51910;

CalendarDate date_of_day_number(std::uint16_t day_number);

// "YYYY-MM-DD".
std::string iso_date(const CalendarDate& date);

}  // namespace korvan::inspect
