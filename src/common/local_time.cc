#include "common/local_time.h"

#include <initializer_list>

#include "common/dates.h"

namespace korvan {

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

// Rounded down, also before 1970.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// The date and time that `wall` seconds since 1970-01-01 00:00 on the local
// clock read.
LocalDateTime local_of_wall_seconds(std::int64_t wall) {
  const std::int64_t days = floor_div(wall, kSecondsPerDay);
  const std::int64_t second_of_day = wall - days * kSecondsPerDay;
  const CalendarDate date = civil_from_days(days);
  return LocalDateTime{date.year, date.month, date.day, static_cast<int>(second_of_day / kSecondsPerHour),
                       static_cast<int>(second_of_day / 60 % 60)};
}

std::int64_t minutes_since_1970(const LocalDateTime& t) {
  return days_from_civil(t.year, t.month, t.day) * 24 * 60 + t.hour * 60 + t.minute;
}

}  // namespace

bool LocalZone::to_local(std::int64_t utc_seconds, LocalDateTime* local) const {
  *local = local_of_wall_seconds(utc_seconds + std::int64_t{offset_at(utc_seconds)} * 60);
  return true;
}

bool HourlyZone::to_local(std::int64_t utc_seconds, LocalDateTime* local) const {
  const std::int64_t hour_start = floor_div(utc_seconds, kSecondsPerHour) * kSecondsPerHour;
  Hour& hour = hours_[static_cast<std::size_t>(hour_start / kSecondsPerHour) % hours_.size()];
  if (!hour.known || hour.start != hour_start) {
    hour.known = true;
    hour.start = hour_start;
    LocalDateTime first;
    LocalDateTime last;
    hour.even = zone_.to_local(hour_start, &first) && zone_.to_local(hour_start + kSecondsPerHour - 1, &last) &&
                minutes_since_1970(last) - minutes_since_1970(first) == 59;
    if (hour.even) hour.first_minute = minutes_since_1970(first);
  }
  if (!hour.even) return zone_.to_local(utc_seconds, local);
  // The hour starts on a whole local minute: an even hour has no seconds
  // in its offset.
  *local = local_of_wall_seconds((hour.first_minute + (utc_seconds - hour_start) / 60) * 60);
  return true;
}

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

}  // namespace korvan
