#pragma once
// Channels of a guide that the channel table does not know, with the number
// of programmes each carried, and the report of them for the user: one ready
// "sender.txt" line per channel, in which only the numbers are left to fill
// in. Movieguide, TVgenial and XMLTV readers all count into it, so the user
// sees one form whatever the guide's format.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvan {

// Channels the report lists one by one; the rest is only counted.
inline constexpr std::size_t kListedUnknownChannels = 20;

class UnknownChannels {
 public:
  // Counts one programme of a channel that no table row matched. `name` is
  // the channel's name as a table row would carry it, without the ": "
  // ending (Windows-1252); `xmltv_id` the XMLTV channel id, empty for the
  // text formats. Channels are told apart by their id when they have one
  // (without regard to the case of A-Z, as ids are matched), otherwise by
  // their name; the first name seen for a channel is the one reported.
  void add_programme(std::string_view name, std::string_view xmltv_id = {}) { add_programmes(name, xmltv_id, 1); }
  // The same for `count` programmes of one channel at once.
  void add_programmes(std::string_view name, std::string_view xmltv_id, long count);

  // Counts `programmes` programmes of a DVB service that no table row
  // matched; `numbers` are its "sender.txt" fields "SID,TSID,ONID", which
  // tell services apart and fill the report's line.
  void add_service(std::string_view name, std::string_view numbers, long programmes);

  bool empty() const { return channels_.empty(); }
  std::size_t channel_count() const { return channels_.size(); }
  long programme_count() const { return programme_count_; }
  void clear();

  // The report for standard error, empty when every channel was known:
  // a heading with the totals, then for the channels with the most
  // programmes (at most kListedUnknownChannels, ties in the order first
  // seen) the count and the "sender.txt" line, then how many more there are.
  std::string report() const;
  // The report without its heading: the lines of the channels and how
  // many more there are.
  std::string report_rows() const;

 private:
  struct Channel {
    std::string name;
    std::string xmltv_id;
    long programmes = 0;
    std::string numbers;  // of a DVB service, else empty
  };
  std::vector<Channel> channels_;  // in the order first seen
  std::unordered_map<std::string, std::size_t> index_by_key_;
  long programme_count_ = 0;
};

// The "sender.txt" line for a channel: `name` with the ": " ending, the
// placeholders SID, TSID and ONID for the service, transport stream and
// original network ids, and the XMLTV id when there is one. A comma in the
// name would end it early in "sender.txt", so it becomes a blank.
std::string sender_line_template(std::string_view name, std::string_view xmltv_id);

// The channel name of a Movieguide line that no table row begins but that
// has the shape of a channel's air-time line ("Name: 15.10./20:15 ..."):
// the text before the first ": " when an air-time item follows it. Empty
// for any other line, a description line for example.
std::string_view air_time_line_channel(std::string_view line);

}  // namespace korvan
