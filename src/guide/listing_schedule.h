#pragma once
// Holds the programmes of the run's XMLTV listings until they are committed
// in the order of their start instants. Listings are usually ordered by
// channel, so the whole run must be seen before the first commit; what is
// held stays bounded by what the image can take:
// - a programme equal to a held one (same service, start and title) is
//   kept once, the first;
// - of programmes that share a title record (genre, duration, title,
//   subtitle) only the first in commit order keeps its description, the
//   only one the commit stores;
// - once the programmes of the days before some day are more than the
//   image can admit, that day and all later ones are dropped, and
//   programmes of those days are refused from then on.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "channels/channel_table.h"
#include "guide/listing_programme.h"

namespace korvan {

class ListingSchedule {
 public:
  explicit ListingSchedule(const ChannelTable& table) : table_(table) {}

  // Takes a programme (its `order` is set here, in the order of taking).
  void add(ListingProgramme programme);
  // The programmes held, sorted into commit order: by start instant, equal
  // instants in the order taken. Empties the schedule's indexes; call once.
  std::vector<ListingProgramme>& commit_order();

  std::size_t size() const { return held_.size(); }
  void clear();

 private:
  std::string service_start_title(const ListingProgramme& p) const;
  static std::string title_record_key(const ListingProgramme& p);
  void drop_days_beyond_capacity();
  void reindex();

  const ChannelTable& table_;
  std::vector<ListingProgramme> held_;
  std::vector<bool> owns_description_;
  std::unordered_set<std::string> held_keys_;                   // service, start and title
  std::unordered_map<std::string, std::size_t> description_of_;  // title record key -> owner
  std::map<std::int32_t, std::int64_t> programmes_per_day_;
  std::int32_t first_refused_day_ = INT32_MAX;
  std::uint32_t next_order_ = 0;
};

// The most events the capacity rule can ever admit: every event costs at
// least 6 index bytes, the first also its headers and a title record.
std::int64_t most_admitted_events();

}  // namespace korvan
