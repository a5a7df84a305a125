/*
 * Gathers channels without a table row under one key each, adds up their programmes and turns them
 * into lines the user can complete. The map holds positions in the channel list, so the list keeps
 * the order of first sight and the map only finds entries again. The report ranks the list by
 * count and builds each line from the same template.
 */
#include "guide/unknown_channels.h"

#include <algorithm>
#include <cstdio>

#include "common/ascii.h"
#include "common/c_scan.h"
#include "common/shown_input.h"
#include "guide/ranked_counts.h"

namespace korvan {

void UnknownChannels::add_programmes(std::string_view name, std::string_view xmltv_id, long count) {
  std::string key;
  if (xmltv_id.empty()) {
    // The first letter keeps the kinds of key apart: a name, an id and a service's numbers with
    // equal text remain three channels.
    key.assign(1, 'n').append(name);
  } else {
    key.assign(1, 'i').append(xmltv_id);
    for (char& c : key) c = fold_ascii(c);
  }
  // The size before the append is the position the new channel will get. For a known key the
  // stored position stays, and so does the first name.
  auto [slot, added] = index_by_key_.try_emplace(std::move(key), channels_.size());
  if (added) channels_.push_back(Channel{std::string(name.empty() ? xmltv_id : name), std::string(xmltv_id), 0, std::string()});
  channels_[slot->second].programmes += count;
  programme_count_ += count;
}

void UnknownChannels::add_service(std::string_view name, std::string_view numbers, long programmes) {
  // The numbers alone form the key, so a service that comes again under another name adds to the
  // first entry.
  auto [slot, added] = index_by_key_.try_emplace(std::string(1, 's').append(numbers), channels_.size());
  if (added) channels_.push_back(Channel{std::string(name), std::string(), 0, std::string(numbers)});
  channels_[slot->second].programmes += programmes;
  programme_count_ += programmes;
}

// The list and the map must be emptied together, or old positions would point past the end of the
// list.
void UnknownChannels::clear() {
  channels_.clear();
  index_by_key_.clear();
  programme_count_ = 0;
}

std::string UnknownChannels::report() const {
  if (channels_.empty()) return {};
  return "Sender, die die Sendertabelle nicht kennt: " + std::to_string(channels_.size()) + " mit " +
         programmes_text(programme_count_) + ", die nicht ins Abbild kamen.\n" + report_rows();
}

std::string UnknownChannels::report_rows() const {
  if (channels_.empty()) return {};
  std::string text =
      "Je eine Zeile f\xFCr sender.txt (vorn die Zahl der Sendungen); SID, TSID und ONID\n"
      "durch die Nummern des Senders ersetzen:\n";
  const RankedLines ranked = ranked_lines(
      channels_, kListedUnknownChannels, [](const Channel& channel) { return channel.programmes; },
      [](const Channel& channel) {
        std::string line = sender_line_template(channel.name, channel.xmltv_id);
        // A service of a stream brings its numbers along.
        if (!channel.numbers.empty()) line.replace(line.rfind("SID,TSID,ONID"), std::string::npos, channel.numbers);
        return line;
      });
  text += ranked.lines;
  if (ranked.more > 0) {
    text += "und " + std::to_string(ranked.more) +
            (ranked.more == 1 ? " weiterer Sender mit " : " weitere Sender mit ") +
            programmes_text(ranked.more_count) + "\n";
  }
  return text;
}

std::string sender_line_template(std::string_view name, std::string_view xmltv_id) {
  std::string line = shown_input(name);
  // This must come before the separators are appended, or they would be replaced as well: "A,B"
  // becomes "A B: ,SID,TSID,ONID".
  std::replace(line.begin(), line.end(), ',', ' ');
  line += ": ,SID,TSID,ONID";
  if (!xmltv_id.empty()) line.append(",").append(shown_input(xmltv_id));
  return line;
}

std::string_view air_time_line_channel(std::string_view line) {
  const std::size_t colon = line.find(": ");
  // A line that starts with ": " has no name to report. The colon in "20:15" does not count, as no
  // blank follows it.
  if (colon == 0 || colon == std::string_view::npos) return {};
  std::uint16_t item[4];
  if (scan_air_time(line.substr(colon + 2), item) != 4) return {};
  return line.substr(0, colon);
}

}  // namespace korvan
