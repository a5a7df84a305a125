#include "inspect/local_zone.h"

#include <initializer_list>

namespace korvan::inspect {

int offset_of_wall_time(const LocalZone& zone, std::int64_t wall_seconds) {
  // No zone changes its offset twice within a day: the offsets half a day
  // before and after are the only candidates, the earlier one first.
  constexpr std::int64_t kHalfDay = 12 * 3600;
  const int before = zone.offset_at(wall_seconds - kHalfDay);
  const int after = zone.offset_at(wall_seconds + kHalfDay);
  for (int offset : {before, after}) {
    if (zone.offset_at(wall_seconds - std::int64_t{offset} * 60) == offset) return offset;
  }
  return before;
}

}  // namespace korvan::inspect
