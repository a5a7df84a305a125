#pragma once
// The machine's time zone, behind a seam so that tests work in a zone of
// their choosing. Listings give instants (a time with its offset from UTC);
// the image wants the receiver owner's local day and clock time, so every
// instant of a conversion becomes a local date and time here. The way back,
// from an image's local times to instants with their offset from UTC, goes
// through the offset in force.

#include <array>
#include <cstdint>

namespace korvan {

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Instants are seconds since 1970-01-01 00:00 UTC.
class LocalZone {
 public:
  virtual ~LocalZone() = default;
  // Minutes east of UTC in force at `utc_seconds`; 0 when the zone cannot
  // say.
  virtual int offset_at(std::int64_t utc_seconds) const = 0;
  // The local date and time of `utc_seconds`; false when the zone cannot
  // say (an instant outside what the system converts). Unless a zone knows
  // better: the instant moved by its offset.
  virtual bool to_local(std::int64_t utc_seconds, LocalDateTime* local) const;
};

// Another zone's local times, the C library's conversion (which costs as
// much as all the rest of a programme's) asked only twice for each hour of
// UTC: a guide's thousands of programmes fall into a few hundred hours,
// channel after channel.
// When the hour's last second reads 59 minutes after its first, the local
// clock runs on evenly through it (no zone changes twice within an hour;
// an offset with seconds would read 60) and its instants are counted on
// from the first; else each is asked for. The zone must not change while
// its hours are kept (see forget).
class HourlyZone final : public LocalZone {
 public:
  explicit HourlyZone(const LocalZone& zone) : zone_(zone) {}
  int offset_at(std::int64_t utc_seconds) const override { return zone_.offset_at(utc_seconds); }
  bool to_local(std::int64_t utc_seconds, LocalDateTime* local) const override;
  // Asks the zone again from now on (for a new run).
  void forget() { hours_.fill(Hour{}); }

 private:
  struct Hour {
    bool known = false;
    std::int64_t start = 0;  // UTC
    bool even = false;
    std::int64_t first_minute = 0;  // local minutes since 1970 at its start
  };
  const LocalZone& zone_;
  // By the hour's number: 256 hours, ten days and more, which the
  // programmes of a guide's channels keep coming back to.
  mutable std::array<Hour, 256> hours_{};
};

// The machine's zone: on POSIX systems the C library's, which follows TZ;
// on Windows the zone set in the system, read through the Win32 time-zone
// functions with the clock-change rules of each year.
const LocalZone& system_zone();

// The offset, in minutes east of UTC, under which the wall-clock time
// `wall_seconds` (seconds since 1970-01-01 00:00 on the local clock) is
// read: in an hour that the clock runs twice, its first run; in an hour that
// the clock skips, the offset in force before the change.
int offset_of_wall_time(const LocalZone& zone, std::int64_t wall_seconds);

}  // namespace korvan
