#pragma once
// Writes large XMLTV listings for the converter, as EPG grabbers publish
// them: the channels first, then every channel's programmes back to back
// over whole days, channel after channel, in UTF-8, with descriptions,
// credits, several categories and sound and picture details. The same
// options and seed always give the same bytes.

#include <cstdint>
#include <functional>
#include <string_view>

#include "channels/channel_table.h"
#include "civil_date.h"

namespace korvan::bench {

struct XmltvListingOptions {
  std::uint64_t seed = 1;
  CivilDate start;  // the first day, from 00:00 UTC
  int days = 14;
  // The channel table's services in table order, then channels it does not
  // know ("Sender 1", ...) up to this number.
  int channels = 60;
};

struct XmltvListingStats {
  long channels = 0;
  long programmes = 0;
  long bytes = 0;
};

// Channels are named by the table's names (without ": "), so a conversion
// with that table finds them all.
XmltvListingStats generate_xmltv_listing(const XmltvListingOptions& options, const ChannelTable& channels,
                                         const std::function<void(std::string_view)>& write);

}  // namespace korvan::bench
