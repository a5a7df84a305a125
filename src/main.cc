// korvan: converts TV-guide text files into the receiver's programme-guide
// image "filminfo.bin" and uploads it over the serial line.

#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console.h"
#include "common/interrupt.h"
#include "driver/driver.h"
#include "link/serial_port.h"

int main(int argc, char** argv) {
  korvan::install_interrupt_handlers();
  std::vector<std::string> args(argv, argv + argc);
  korvan::StdConsole console;
  korvan::SystemClock system_clock;
  // KORVAN_TODAY makes a run take that date as today.
  korvan::CalendarDate fixed_date;
  korvan::FixedClock fixed_clock(fixed_date);
  const korvan::Clock* clock = &system_clock;
  if (korvan::date_from_environment(&fixed_date)) {
    fixed_clock.set(fixed_date);
    clock = &fixed_clock;
  }
  korvan::DriverEnvironment environment{console, *clock, korvan::system_port_opener()};
  return korvan::run_korvan(args, environment);
}
