#pragma once
// Day numbers of the image (common/dates.h) from a day and month of the
// clock's current year (month 13 is January of the next year), as the
// Movieguide and TVgenial guides give their dates.

#include <cstdint>

#include "common/clock.h"

namespace korvan {

struct Today {
  std::uint16_t day = 0;
  std::uint16_t month = 0;
};

// DayNumber of `day` of `month` (1..13) in the clock's current year. Days past
// the end of their month count on into the next month.
std::uint16_t compute_day_number(const Clock& clock, std::uint16_t day, std::uint16_t month);

// Fixes Today from the clock and returns its DayNumber.
std::uint16_t compute_today(const Clock& clock, Today* today);

}  // namespace korvan
