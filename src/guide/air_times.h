#pragma once
// Air-time lists: items "day.month./hour:minute" separated by hyphens, as in
// 'ARD: 13.10./20:15 - 15.10./09:30'. The list ends where a complete item
// cannot be read.

#include <cstdint>
#include <string_view>

#include "common/c_scan.h"

namespace korvan {

struct AirTime {
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t hour = 0;
  std::int16_t minute = 0;
};

// Whether `t` begins with an item "dd.mm./hh:mm - " of two digits each and
// one blank on either side of the hyphen; then `item` holds its values.
inline bool plain_air_time_item(const char* t, AirTime* item) {
  auto digits = [t](int at, std::int16_t* value) {
    const unsigned tens = static_cast<unsigned char>(t[at]) - unsigned{'0'};
    const unsigned ones = static_cast<unsigned char>(t[at + 1]) - unsigned{'0'};
    *value = static_cast<std::int16_t>(tens * 10 + ones);
    return tens <= 9 && ones <= 9;
  };
  return t[2] == '.' && t[5] == '.' && t[6] == '/' && t[9] == ':' && t[12] == ' ' && t[13] == '-' && t[14] == ' ' &&
         digits(0, &item->day) && digits(3, &item->month) && digits(7, &item->hour) && digits(10, &item->minute);
}

// Calls visit(const AirTime&) for every complete item, in order.
template <typename Visit>
void for_each_air_time(std::string_view text, Visit&& visit) {
  size_t pos = 0;
  for (;;) {
    // Nearly every item but the last is plain: its values are read in place
    // and the next item follows its blank, hyphen and blank.
    AirTime plain;
    if (text.size() - pos >= 15 && plain_air_time_item(text.data() + pos, &plain)) {
      visit(plain);
      pos += 15;
      continue;
    }
    std::uint16_t v[4] = {0, 0, 0, 0};
    if (scan_air_time(text.substr(pos), v) != 4) return;
    AirTime item{static_cast<std::int16_t>(v[0]), static_cast<std::int16_t>(v[1]),
                 static_cast<std::int16_t>(v[2]), static_cast<std::int16_t>(v[3])};
    // The next item follows the first hyphen from this item's start on (and
    // one blank behind it); without a hyphen the list is done after this one.
    size_t hyphen = text.find('-', pos);
    if (hyphen == std::string_view::npos) {
      pos = text.size();
    } else {
      pos = hyphen + 1;
      if (pos < text.size() && text[pos] == ' ') ++pos;
    }
    visit(item);
  }
}

}  // namespace korvan
