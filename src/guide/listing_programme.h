#pragma once
// One programme of an XMLTV listing turned into what the commit stores:
// channel row, local start day and clock time, duration, genre, sound and
// picture flags and the three texts in Windows-1252.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "channels/channel_table.h"
#include "common/local_time.h"
#include "guide/xmltv_reader.h"

namespace korvan {

struct ListingProgramme {
  std::int64_t instant = 0;  // start, seconds since 1970-01-01 00:00 UTC
  std::uint32_t order = 0;   // place among all programmes of the run's listings
  std::int32_t day = 0;      // Modified Julian Date of the local start date
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  int channel_row = kNoRow;
  std::uint8_t duration_hours = 0;    // BCD
  std::uint8_t duration_minutes = 0;  // BCD
  // Neither stop nor length told the duration: the schedule derives it
  // from the next start of the service once every listing is read.
  bool duration_pending = false;
  std::uint8_t genre = 0;
  std::uint8_t av_flags = 0;
  std::string title;
  std::string subtitle;
  std::string description;  // only for the first programme of its title record
};

enum class ListingVerdict { taken, unreadable_time, empty_title, before_today };

// Maps `in` (its channel row already found) into `out`, all but the
// description, which only the first programme of a title record needs. A programme whose
// start cannot be read or lies outside what the zone converts, or whose
// title is empty, is left out; so is one whose local start date lies
// before `today` (a Modified Julian Date). `start_without_zone` tells
// whether the start carried no zone and was read as UTC.
ListingVerdict map_listing_programme(const XmltvProgramme& in, int channel_row, const LocalZone& zone,
                                     std::int64_t today, ListingProgramme* out, bool* start_without_zone);
// The two steps of map_listing_programme. The start alone (instant, local
// day and clock time) is known from the start tag; false when unreadable.
bool map_listing_start(const XmltvProgramme& in, const LocalZone& zone, ListingProgramme* out,
                       bool* start_without_zone);
// The rest, once the start is mapped into `out`.
ListingVerdict map_listing_rest(const XmltvProgramme& in, int channel_row, std::int64_t today, ListingProgramme* out);

// The image's text of the description chosen among the programme's `desc`
// elements.
std::string_view listing_description(const XmltvProgramme& in);

// The end of a programme that starts at `start` from its stop attribute,
// when that is usable: readable and after the start.
bool usable_stop(std::int64_t start, std::string_view stop, std::int64_t* end);
// Whether a programme's stop attribute gives its end: both its start and
// its stop readable, the stop after the start.
bool has_usable_stop(const XmltvProgramme& programme);

// Whole minutes of a programme: from start to a usable stop, else from the
// length element when it reads; false when neither tells them.
bool listing_minutes(std::int64_t start, std::string_view stop, std::string_view length, std::string_view units,
                     std::int64_t* minutes);

// The channels of the run's listings, and the table rows they map to: a
// row that carries the channel's id among its XMLTV ids, else the first
// row whose name is one of the channel's display names with ": "
// appended (A-Z compared without regard to case). Rows with service id 0
// name no service and are passed over.
class ListingChannels {
 public:
  explicit ListingChannels(const ChannelTable& table) : table_(table) {}

  void define(const XmltvChannel& channel);
  // The row for the channel id of a programme; kNoRow when none matches.
  int channel_row_of(const std::string& id);
  // The name to report for an unmatched channel: its first display name
  // in Windows-1252, or its id when it has none.
  std::string report_name(const std::string& id) const;

 private:
  struct Channel {
    std::vector<std::string> display_names;  // Windows-1252
    int row = kNoRow;
    bool resolved = false;
  };
  const ChannelTable& table_;
  std::unordered_map<std::string, Channel> channels_;  // its elements stay where they are
  Channel* last_ = nullptr;  // the channel asked for last, and its id
  std::string last_id_;
};

}  // namespace korvan
