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
  const korvan::RunClock run_clock;
  korvan::DriverEnvironment environment{console, run_clock.clock(), korvan::system_port_opener()};
  return korvan::run_korvan(args, environment);
}
