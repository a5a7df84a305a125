#pragma once
// Day numbers of the image (common/dates.h) from a day and month of the
// clock's current year (month 13 is January of the next year), as the
// Movieguide and TVgenial guides give their dates.

#include <cstdint>

#include "common/clock.h"
#include "common/dates.h"

namespace korvan {

struct Today {
  std::uint16_t day = 0;
  std::uint16_t month = 0;
  int year = 0;
};

// DayNumber of `day` of `month` (1..13) in the clock's current year. Days past
// the end of their month count on into the next month.
std::uint16_t compute_day_number(const Clock& clock, std::uint16_t day, std::uint16_t month);

// The same for the dates of one year, with the first day of each month
// worked out once: a guide gives one date for each air time.
class YearDayNumbers {
 public:
  explicit YearDayNumbers(int year = 2001);
  // `month` 0..13; 0 counts as January.
  std::uint16_t of(std::uint16_t day, std::uint16_t month) const {
    return day_number_of_mjd(first_of_month_[month] + day - 1);
  }

 private:
  std::int64_t first_of_month_[14];
};

// Fixes Today from the clock and returns its DayNumber.
std::uint16_t compute_today(const Clock& clock, Today* today);

}  // namespace korvan
