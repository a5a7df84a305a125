/*
 * Walks the channel list piece by piece and stores one id, or an empty string, per row. Cutting
 * into rows must match ChannelTable, because callers use the position in the result as the table's
 * row number.
 */
#include "inspect/sender_xmltv_ids.h"

#include "channels/channel_table.h"

namespace korvan::inspect {
namespace {

// A line longer than this arrives as several rows, as the table reads it.
constexpr std::size_t kSenderLinePiece = 255;

std::string_view trimmed(std::string_view field) {
  const auto first = field.find_first_not_of(" \r\n");
  if (first == std::string_view::npos) return {};
  return field.substr(first, field.find_last_not_of(" \r\n") - first + 1);
}

// Skips four commas, so "ZDF: ,28006,1079,1,zdf.de" is read from "zdf.de" on; blank fields after
// that are passed over.
std::string first_id(std::string_view line) {
  std::size_t pos = 0;
  for (int comma = 0; comma < 4; ++comma) {
    pos = line.find(',', pos);
    if (pos == std::string_view::npos) return {};
    ++pos;
  }
  while (pos <= line.size()) {
    const std::size_t end = std::min(line.find(',', pos), line.size());
    const std::string_view id = trimmed(line.substr(pos, end - pos));
    if (!id.empty()) return std::string(id);
    pos = end + 1;
  }
  return {};
}

}  // namespace

std::vector<std::string> first_xmltv_ids_by_row(std::string_view text) {
  // Empty entries for the keyword rows keep the indexes aligned.
  std::vector<std::string> ids(kFirstChannelRow);
  std::size_t pos = 0;
  while (pos < text.size() && ids.size() < static_cast<std::size_t>(kMaxTableRows)) {
    std::size_t end = pos;
    while (end < text.size() && end - pos < kSenderLinePiece) {
      if (text[end++] == '\n') break;
    }
    std::string_view line = text.substr(pos, end - pos);
    pos = end;
    line = line.substr(0, line.find('\0'));
    // A piece without a comma ends the whole list, not just its row.
    if (line.find(',') == std::string_view::npos) break;
    ids.push_back(first_id(line));
  }
  return ids;
}

}  // namespace korvan::inspect
