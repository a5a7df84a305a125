#pragma once
// The XMLTV channel ids of a "sender.txt" channel list: the fields behind
// the original network id of a row, trimmed of blanks and line ends.

#include <string>
#include <string_view>
#include <vector>

namespace korvan::inspect {

// The first XMLTV id of every row, indexed by the row number a ChannelTable
// loaded from the same text gives it (empty for rows without an id, and for
// the keyword rows in front).
std::vector<std::string> first_xmltv_ids_by_row(std::string_view sender_text);

}  // namespace korvan::inspect
