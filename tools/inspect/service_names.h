#pragma once
// How the inspector shows a service and the image's texts: by the names of
// the channel rows that carry its three identifiers, and texts in UTF-8.

#include <string>
#include <string_view>

#include "channels/channel_table.h"
#include "check/image_contents.h"

namespace korvan::inspect {

// Image text (Windows-1252) as UTF-8, with control characters other than
// TAB replaced by U+FFFD so that a damaged image cannot drive a terminal.
std::string shown(std::string_view bytes);

// The channel rows' names for one service, without their ": " ending,
// joined by " / "; empty when no row matches.
std::string channel_names(const ChannelTable& channels, const check::NetworkGroup& network,
                          const check::ServiceGroup& service);

// "Netz 1, Transportstrom 1079, Dienst 28006".
std::string service_ids(const check::NetworkGroup& network, const check::ServiceGroup& service);

// The names with the identifiers behind them in parentheses, or the
// identifiers alone: "ZDF (Netz 1, Transportstrom 1079, Dienst 28006)".
std::string service_label(const ChannelTable& channels, const check::NetworkGroup& network,
                          const check::ServiceGroup& service);

}  // namespace korvan::inspect
