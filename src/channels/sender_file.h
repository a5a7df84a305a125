#pragma once
// Reads "sender.txt" into the channel table: the file's bytes as the
// system's text mode gives them, a file saved as UTF-8 turned into
// Windows-1252 first (with a note on standard error).

#include <string>

#include "channels/channel_table.h"
#include "common/console.h"

namespace korvan {

// False when the file cannot be opened (or is a folder); the table then
// keeps its rows.
bool load_sender_file(const std::string& path, ChannelTable& table, Console& console);

}  // namespace korvan
