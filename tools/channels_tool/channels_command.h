#pragma once
// The command line of korvan-channels: what XMLTV listings hold, channel by
// channel, or, with a channel map, a ready "sender.txt" for them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/console.h"

namespace korvan::channels {

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kBadCommandLine = 2;

struct ChannelsEnvironment {
  Console& console;
  const Clock& clock;
  // Writes bytes to standard output as they are (binary); false on a
  // write error.
  std::function<bool(std::string_view)> write_standard_output;
};

// `args` are the arguments behind the program name.
int run_channels(const std::vector<std::string>& args, ChannelsEnvironment& environment);

}  // namespace korvan::channels
