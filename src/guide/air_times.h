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
  if (t[2] != '.' || t[5] != '.' || t[6] != '/' || t[9] != ':' || t[12] != ' ' || t[13] != '-' || t[14] != ' ') {
    return false;
  }
  auto digit = [t](int at) { return static_cast<unsigned>(static_cast<unsigned char>(t[at])) - unsigned{'0'}; };
  const unsigned d0 = digit(0), d1 = digit(1), d3 = digit(3), d4 = digit(4);
  const unsigned d7 = digit(7), d8 = digit(8), d10 = digit(10), d11 = digit(11);
  if (d0 > 9 || d1 > 9 || d3 > 9 || d4 > 9 || d7 > 9 || d8 > 9 || d10 > 9 || d11 > 9) return false;
  item->day = static_cast<std::int16_t>(d0 * 10 + d1);
  item->month = static_cast<std::int16_t>(d3 * 10 + d4);
  item->hour = static_cast<std::int16_t>(d7 * 10 + d8);
  item->minute = static_cast<std::int16_t>(d10 * 10 + d11);
  return true;
}

// Calls visit(const AirTime&) for every complete item, in order.
template <typename Visit>
void for_each_air_time(std::string_view text, Visit&& visit) {
  size_t pos = 0;
  for (;;) {
    AirTime item;
    if (text.size() - pos >= 15 && plain_air_time_item(text.data() + pos, &item)) {
      // Nearly every item but the last is plain: its values are read in
      // place and the next item follows its blank, hyphen and blank.
      pos += 15;
    } else {
      std::uint16_t v[4] = {0, 0, 0, 0};
      if (scan_air_time(text.substr(pos), v) != 4) return;
      item = AirTime{static_cast<std::int16_t>(v[0]), static_cast<std::int16_t>(v[1]),
                     static_cast<std::int16_t>(v[2]), static_cast<std::int16_t>(v[3])};
      // The next item follows the first hyphen from this item's start on
      // (and one blank behind it); without a hyphen the list is done after
      // this one.
      const size_t hyphen = text.find('-', pos);
      if (hyphen == std::string_view::npos) {
        pos = text.size();
      } else {
        pos = hyphen + 1;
        if (pos < text.size() && text[pos] == ' ') ++pos;
      }
    }
    visit(item);
  }
}

}  // namespace korvan
