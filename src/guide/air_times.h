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

// Calls visit(const AirTime&) for every complete item, in order.
template <typename Visit>
void for_each_air_time(std::string_view text, Visit&& visit) {
  size_t pos = 0;
  for (;;) {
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
