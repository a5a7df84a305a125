#pragma once
// The calendar date of the local time zone, behind a seam so that tests can
// convert at any fixed date, and the zone that turns listing times into
// local times; and the steady clock that measures how long work takes
// (an upload, a long read), behind a seam as well.

#include <functional>

#include "common/dates.h"
#include "common/local_time.h"

namespace korvan {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarDate local_date() const = 0;
  // The zone of local_date: listing times become local times in it.
  virtual const LocalZone& zone() const { return system_zone(); }
};

// Reads the system clock at every call, and the local time zone whenever
// the second has changed since the last call.
class SystemClock final : public Clock {
 public:
  CalendarDate local_date() const override;
};

// A fixed date; the zone is the machine's unless a test gives its own.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(CalendarDate date, const LocalZone* zone = nullptr) : date_(date), zone_(zone) {}
  CalendarDate local_date() const override { return date_; }
  const LocalZone& zone() const override { return zone_ != nullptr ? *zone_ : system_zone(); }
  void set(CalendarDate date) { date_ = date; }

 private:
  CalendarDate date_;
  const LocalZone* zone_;
};

// The date KORVAN_TODAY=YYYY-MM-DD names, for reproducible runs and tests;
// false when the variable is not set, or (with a note on standard error)
// when it names no date.
bool date_from_environment(CalendarDate* date);

// The clock of a program's run: the system's, or a fixed one at the date
// KORVAN_TODAY names.
class RunClock {
 public:
  RunClock() : fixed_in_use_(date_from_environment(&fixed_date_)), fixed_(fixed_date_) {}
  const Clock& clock() const { return fixed_in_use_ ? static_cast<const Clock&>(fixed_) : system_; }

 private:
  CalendarDate fixed_date_;
  bool fixed_in_use_;
  FixedClock fixed_;
  SystemClock system_;
};

// Seconds on a steady clock, for measuring how long work takes.
using SecondsClock = std::function<double()>;
double steady_seconds();

}  // namespace korvan
