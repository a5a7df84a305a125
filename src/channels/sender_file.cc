/*
 * Reads the file's text completely before touching the table, because load_sender_text drops the
 * old channel rows before it parses.
 */
#include "channels/sender_file.h"

#include "common/table_file.h"

namespace korvan {

bool load_sender_file(const std::string& path, ChannelTable& table, Console& console) {
  std::string text;
  if (!read_table_file(path, &text, console)) return false;
  table.load_sender_text(text);
  return true;
}

}  // namespace korvan
