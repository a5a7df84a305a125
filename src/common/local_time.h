#pragma once
// Local date and time of an instant in the machine's time zone. Listings
// give instants (a time with its offset from UTC); the image wants the
// receiver owner's local day and clock time, so every instant goes through
// here. Behind a seam so that tests convert in a zone of their choosing.

#include <cstdint>

namespace korvan {

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
};

class LocalZone {
 public:
  virtual ~LocalZone() = default;
  // The local date and time of `utc_seconds` (seconds since 1970-01-01
  // 00:00 UTC); false when the zone cannot say (an instant outside what
  // the system converts).
  virtual bool to_local(std::int64_t utc_seconds, LocalDateTime* local) const = 0;
};

// The machine's zone: on POSIX systems the C library's, which follows TZ;
// on Windows the zone set in the system, read through the Win32 time-zone
// functions with the clock-change rules of each year.
const LocalZone& system_zone();

}  // namespace korvan
