#pragma once
// Times of XMLTV listings: "YYYYMMDDhhmm", optional seconds, then an
// optional zone after at most one blank ("+0200", "-05:00", "Z", "UTC",
// "GMT", "BST", "CET", "MEZ", "CEST", "MESZ"). Without a zone the time is
// UTC. Read into an instant, seconds since 1970-01-01 00:00 UTC.

#include <cstdint>
#include <string_view>

// The listing code reaches the calendar through here.
#include "common/dates.h"

namespace korvan {

struct XmltvTime {
  std::int64_t instant = 0;
  bool has_zone = false;
};

// False when the text is no such time (an impossible date or clock time,
// or any other zone text).
bool parse_xmltv_time(std::string_view text, XmltvTime* time);

}  // namespace korvan
