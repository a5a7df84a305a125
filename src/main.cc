// korvan: converts TV-guide text files into the receiver's programme-guide
// image "filminfo.bin" and uploads it over the serial line.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console.h"
#include "common/interrupt.h"
#include "driver/driver.h"
#include "link/serial_port.h"

namespace {

// KORVAN_TODAY=YYYY-MM-DD makes a run take that date as today, for
// reproducible runs and tests; otherwise the system clock decides.
bool date_from_environment(korvan::CalendarDate* date) {
  const char* text = std::getenv("KORVAN_TODAY");
  if (text == nullptr) return false;
  int year = 0, month = 0, day = 0;
  char rest = 0;
  if (std::sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3 || month < 1 || month > 12 ||
      day < 1 || day > 31 || year < 1) {
    std::fprintf(stderr, "KORVAN_TODAY wird ignoriert: erwartet JJJJ-MM-TT\n");
    return false;
  }
  *date = korvan::CalendarDate{year, month, day};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  korvan::install_interrupt_handlers();
  std::vector<std::string> args(argv, argv + argc);
  korvan::StdConsole console;
  korvan::SystemClock system_clock;
  korvan::CalendarDate fixed_date;
  korvan::FixedClock fixed_clock(fixed_date);
  const korvan::Clock* clock = &system_clock;
  if (date_from_environment(&fixed_date)) {
    fixed_clock.set(fixed_date);
    clock = &fixed_clock;
  }
  korvan::DriverEnvironment environment{console, *clock, korvan::system_port_opener()};
  return korvan::run_korvan(args, environment);
}
