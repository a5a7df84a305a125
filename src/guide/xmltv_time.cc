/*
 * Turns the text of a listing time into a UTC instant. The digit fields are read from the front at
 * fixed positions, then checked against the calendar and the clock, and whatever follows them must
 * be a known zone, whose offset is subtracted. The result is written only after every check has
 * passed, so a refused text leaves the caller's XmltvTime as it was.
 */
#include "guide/xmltv_time.h"

#include "common/ascii.h"

namespace korvan {
namespace {

// Reads exactly count leading digits and ignores what follows them. On failure *value keeps its
// old content, which lets absent seconds stay 0.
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
  // Exactly two characters must remain, so "+02000" (leaving "000") and "+02:0" (leaving "0") are
  // refused.
  if (rest.size() != 2 || !read_digits(rest, 2, &minutes)) return false;
  if (hours > 23 || minutes > 59) return false;
  std::int64_t seconds = (hours * 60 + minutes) * 60;
  *offset = zone[0] == '-' ? -seconds : seconds;
  return true;
}

}  // namespace

bool parse_xmltv_time(std::string_view text, XmltvTime* time) {
  // Attribute values may carry blanks around the time.
  while (!text.empty() && is_xml_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_xml_blank(text.back())) text.remove_suffix(1);

  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The order matters: substr throws when its position lies beyond the end, and each successful
  // read proves the text long enough for the next one.
  if (!read_digits(text, 4, &year) || !read_digits(text.substr(4), 2, &month) ||
      !read_digits(text.substr(6), 2, &day) || !read_digits(text.substr(8), 2, &hour) ||
      !read_digits(text.substr(10), 2, &minute)) {
    return false;
  }
  std::string_view rest = text.substr(12);
  // A lone digit here is not taken as seconds; it stays in rest and is refused as a zone.
  if (read_digits(rest, 2, &second)) rest.remove_prefix(2);
  // The month is checked before days_in_month is asked about it.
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
  // 20:15 at +0200 is 72900 - 7200 = 65700 seconds into the day, which is 18:15 UTC.
  time->instant = (days_from_civil(year, month, day) * 24 + hour) * 3600 + minute * 60 + second - offset;
  time->has_zone = has_zone;
  return true;
}

}  // namespace korvan
