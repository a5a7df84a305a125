#pragma once
// The machine's time zone, for writing local times with their offset from
// UTC. Only the offset at an instant comes from the system; turning a
// wall-clock time into an instant is the same for every system.

#include <cstdint>

namespace korvan::inspect {

// Seconds since 1970-01-01 00:00 UTC.
using Instant = std::int64_t;

class LocalZone {
 public:
  virtual ~LocalZone() = default;
  // Minutes east of UTC in force at `instant`.
  virtual int offset_at(Instant instant) const = 0;
};

// The zone of the C library (TZ) or of Windows.
class SystemZone final : public LocalZone {
 public:
  int offset_at(Instant instant) const override;
};

// The offset, in minutes east of UTC, under which the wall-clock time
// `wall_seconds` (seconds since 1970-01-01 00:00 on the local clock) is
// read: in an hour that the clock runs twice, its first run; in an hour that
// the clock skips, the offset in force before the change.
int offset_of_wall_time(const LocalZone& zone, std::int64_t wall_seconds);

}  // namespace korvan::inspect
