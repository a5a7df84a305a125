#pragma once
// Times of XMLTV listings: "YYYYMMDDhhmm", optional seconds, then an
// optional zone after at most one blank ("+0200", "-05:00", "Z", "UTC",
// "GMT", "BST", "CET", "MEZ", "CEST", "MESZ"). Without a zone the time is
// UTC. Read into an instant, seconds since 1970-01-01 00:00 UTC.

#include <cstdint>
#include <string_view>

namespace korvan {

struct XmltvTime {
  std::int64_t instant = 0;
  bool has_zone = false;
};

// False when the text is no such time (an impossible date or clock time,
// or any other zone text).
bool parse_xmltv_time(std::string_view text, XmltvTime* time);

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, int month, int day);

struct CivilDate {
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
};
// The day `days` after 1970-01-01.
CivilDate civil_from_days(std::int64_t days);

// The Modified Julian Date of a day: days since 17 November 1858.
inline std::int64_t modified_julian_date(std::int64_t year, int month, int day) {
  return days_from_civil(year, month, day) + 40587;
}

}  // namespace korvan
