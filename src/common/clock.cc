#include "common/clock.h"

#include <ctime>

namespace korvan {

CalendarDate SystemClock::local_date() const {
  // The local date can only change when the second changes, and turning a
  // time into a local date is costly (the time-zone rules), so the date is
  // formed again only for a new second. Each thread keeps its own.
  thread_local std::time_t last_second = -1;
  thread_local CalendarDate last_date;
  const std::time_t now = std::time(nullptr);
  if (now != last_second) {
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    last_date = CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    last_second = now;
  }
  return last_date;
}

}  // namespace korvan
