// korvan-channels: tells what XMLTV listings hold, channel by channel, and
// writes a ready "sender.txt" for them from a channel map.

#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "channels_tool/channels_command.h"
#include "common/clock.h"
#include "common/console.h"
#include "common/interrupt.h"

namespace {

// The file written to standard output keeps its CR LF line ends as they are.
bool write_standard_output(std::string_view bytes) {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  korvan::install_interrupt_handlers();
  korvan::StdConsole console;
  const korvan::RunClock run_clock;
  korvan::channels::ChannelsEnvironment environment{console, run_clock.clock(), &write_standard_output};
  std::vector<std::string> args(argv + 1, argv + argc);
  return korvan::channels::run_channels(args, environment);
}
