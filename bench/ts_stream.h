#pragma once
// Writes DVB transport streams as a receiver records them: mostly video
// packets, with the event information of a number of services over whole
// days (schedule sections in 3-hour segments, sent in several cycles) and
// their service descriptions spread in between. The same options and seed
// always give the same bytes.

#include <cstdint>
#include <functional>
#include <string_view>

#include "channels/channel_table.h"
#include "civil_date.h"

namespace korvan::bench {

struct TsStreamOptions {
  std::uint64_t seed = 1;
  CivilDate start;  // the first day, from 00:00 UTC
  int days = 7;
  // The channel table's services in table order, at most this many.
  int services = 60;
  // How often the whole schedule is sent.
  int cycles = 2;
  // The stream's size at least, filled with video packets.
  long bytes = 0;
};

struct TsStreamStats {
  long services = 0;
  long events = 0;  // distinct events
  long eit_packets = 0;
  long packets = 0;
  long bytes = 0;
};

TsStreamStats generate_ts_stream(const TsStreamOptions& options, const ChannelTable& channels,
                                 const std::function<void(std::string_view)>& write);

}  // namespace korvan::bench
