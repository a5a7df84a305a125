#include "guide/xmltv_time.h"

#include "common/ascii.h"

namespace korvan {
namespace {

bool read_digits(std::string_view text, std::size_t count, int* value) {
  if (text.size() < count) return false;
  int v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// Offset from UTC in seconds of a zone text; false for an unknown one.
bool zone_offset(std::string_view zone, std::int64_t* offset) {
  struct Named {
    std::string_view name;
    int minutes;
  };
  static constexpr Named kNamed[] = {{"Z", 0},    {"UTC", 0},   {"GMT", 0},   {"BST", 60},
                                     {"CET", 60}, {"MEZ", 60},  {"CEST", 120}, {"MESZ", 120}};
  for (const Named& named : kNamed) {
    if (equal_ignoring_ascii_case(zone, named.name)) {
      *offset = named.minutes * 60;
      return true;
    }
  }
  if (zone.size() < 5 || (zone[0] != '+' && zone[0] != '-')) return false;
  int hours = 0, minutes = 0;
  if (!read_digits(zone.substr(1), 2, &hours)) return false;
  std::string_view rest = zone.substr(3);
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  if (rest.size() != 2 || !read_digits(rest, 2, &minutes)) return false;
  if (hours > 23 || minutes > 59) return false;
  std::int64_t seconds = (hours * 60 + minutes) * 60;
  *offset = zone[0] == '-' ? -seconds : seconds;
  return true;
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  // Counted in eras of 400 years from 1 March 0000.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

CivilDate civil_from_days(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  date.month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  date.year = year_of_era + era * 400 + (date.month <= 2 ? 1 : 0);
  return date;
}

bool parse_xmltv_time(std::string_view text, XmltvTime* time) {
  // Attribute values may carry blanks around the time.
  while (!text.empty() && is_xml_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_xml_blank(text.back())) text.remove_suffix(1);

  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!read_digits(text, 4, &year) || !read_digits(text.substr(4), 2, &month) ||
      !read_digits(text.substr(6), 2, &day) || !read_digits(text.substr(8), 2, &hour) ||
      !read_digits(text.substr(10), 2, &minute)) {
    return false;
  }
  std::string_view rest = text.substr(12);
  if (read_digits(rest, 2, &second)) rest.remove_prefix(2);
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
      second > 59) {
    return false;
  }

  std::int64_t offset = 0;
  bool has_zone = false;
  if (!rest.empty()) {
    if (rest[0] == ' ') rest.remove_prefix(1);
    if (!zone_offset(rest, &offset)) return false;
    has_zone = true;
  }
  time->instant = (days_from_civil(year, month, day) * 24 + hour) * 3600 + minute * 60 + second - offset;
  time->has_zone = has_zone;
  return true;
}

}  // namespace korvan
