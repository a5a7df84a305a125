#include "common/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace korvan {

// Today comes from the same zone as the local times of listings.
CalendarDate SystemClock::local_date() const {
  // The local date can only change when the second changes, and turning a
  // time into a local date is costly (the time-zone rules), so the date is
  // formed again only for a new second. Each thread keeps its own.
  thread_local std::time_t last_second = -1;
  thread_local CalendarDate last_date;
  const std::time_t now = std::time(nullptr);
  if (now != last_second) {
    LocalDateTime local;
    last_date = system_zone().to_local(static_cast<std::int64_t>(now), &local)
                    ? CalendarDate{local.year, local.month, local.day}
                    : CalendarDate{};
    last_second = now;
  }
  return last_date;
}

bool date_from_environment(CalendarDate* date) {
  const char* text = std::getenv("KORVAN_TODAY");
  if (text == nullptr) return false;
  int year = 0, month = 0, day = 0;
  char rest = 0;
  if (std::sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3 || month < 1 || month > 12 ||
      day < 1 || day > 31 || year < 1) {
    std::fprintf(stderr, "KORVAN_TODAY wird ignoriert: erwartet JJJJ-MM-TT\n");
    return false;
  }
  *date = CalendarDate{year, month, day};
  return true;
}

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace korvan
