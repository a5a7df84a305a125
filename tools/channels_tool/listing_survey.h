#pragma once
// What XMLTV listings hold, channel by channel, read with the product's
// listing reader: ids and display names, the programmes with their local
// days, those without a usable stop, and the forms of time zone their
// starts carry.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/byte_source.h"
#include "common/local_time.h"
#include "guide/xmltv_reader.h"

namespace korvan::channels {

// Forms of zone kept per channel; a listing uses one or two.
inline constexpr std::size_t kZoneFormsKept = 8;

struct SurveyedChannel {
  std::string id;                          // as the listing writes it (UTF-8)
  std::vector<std::string> display_names;  // Windows-1252, by the listing text rule
  long programmes = 0;
  // Local start days (Modified Julian Dates) of the programmes whose start
  // could be read; first_day > last_day when there was none.
  std::int32_t first_day = INT32_MAX;
  std::int32_t last_day = INT32_MIN;
  long unreadable_starts = 0;
  // Programmes without a stop that can be read and lies after the start.
  long without_stop = 0;
  // "+0100", "-0500", "ohne" (no zone), or a zone's name, as first seen.
  std::vector<std::string> zone_forms;
};

// The form of the zone of an XMLTV start time (`time` already read):
// "+HHMM" for an offset, written with or without a colon, "ohne" for none,
// else the zone's name as written.
std::string zone_form_of(std::string_view start);

class ListingSurvey {
 public:
  explicit ListingSurvey(const LocalZone& zone) : zone_(zone) {}

  // Reads one listing (unpacked); false when it is refused, with `error`
  // set. Channels of several listings are told apart by their ids, compared
  // without regard to the case of A-Z; the first definition counts.
  bool read(ByteSource& listing, XmltvError* error);

  // In the order first seen: `channel` elements first, as listings order
  // them, then channels that only programmes named.
  const std::vector<SurveyedChannel>& channels() const { return channels_; }
  // The channel of an id, null when the listings name none.
  const SurveyedChannel* find(std::string_view id) const;

 private:
  class Reader;
  SurveyedChannel& channel_of(std::string_view id);

  const LocalZone& zone_;
  std::vector<SurveyedChannel> channels_;
  std::unordered_map<std::string, std::size_t> index_by_folded_id_;
};

}  // namespace korvan::channels
