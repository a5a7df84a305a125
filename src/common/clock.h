#pragma once
// The calendar date of the local time zone, behind a seam so that tests can
// convert at any fixed date.

namespace korvan {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarDate local_date() const = 0;
};

// Reads the system clock at every call, and the local time zone whenever
// the second has changed since the last call.
class SystemClock final : public Clock {
 public:
  CalendarDate local_date() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(CalendarDate date) : date_(date) {}
  CalendarDate local_date() const override { return date_; }
  void set(CalendarDate date) { date_ = date; }

 private:
  CalendarDate date_;
};

}  // namespace korvan
