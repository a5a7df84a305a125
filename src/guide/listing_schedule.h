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
// - once the title records and index bytes that the programmes of the days
//   before some day need are more than the image can admit, the commit is
//   sure to stop before that day: that day and all later ones are refused
//   from then on, and their programmes held so far are dropped once they
//   are a good part of what is held;
// - a programme whose listing tells no duration (no usable stop, no
//   length) lasts until the next later start of its service, from any
//   listing of the run, when that comes within kLongestDerivedDuration;
//   else 0:00. Until every listing is read its title record is not known:
//   it keeps its description and counts as an event alone in what the
//   days cost, which the capacity rule then underestimates, never over.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "channels/channel_table.h"
#include "common/index_table.h"
#include "guide/listing_programme.h"

namespace korvan {

// The longest time to the next start of its service that a programme
// without a stop or length is given as its duration.
inline constexpr std::int64_t kLongestDerivedDuration = 12 * 3600;

// How the durations that the listings did not tell were settled.
struct DerivedDurations {
  long from_next_start = 0;
  long left_at_zero = 0;  // no next start of the service within reach
};

class ListingSchedule {
 public:
  explicit ListingSchedule(const ChannelTable& table);

  // Whether programmes of this local day can still be held.
  bool takes_day(std::int32_t day) const { return day < first_refused_day_; }
  // Makes room for `programmes` more when nothing is held yet, so that a
  // stream's events, counted before they come, take no more memory than
  // they need.
  void expect(std::size_t programmes);
  // Takes a programme (its `order` is set here, in the order of taking) and,
  // when it is the one that keeps the description of its title record, a
  // copy of its description. False when it is not held: a refused day's,
  // or equal to one held.
  bool add(ListingProgramme programme, std::string_view description);
  // The same for a programme that brings its description along in
  // `description`, which it keeps without a copy or gives up.
  bool add_described(ListingProgramme programme);
  // The programmes held, sorted into commit order: by start instant, equal
  // instants in the order taken, every duration settled. Empties the
  // schedule's indexes; call once.
  std::vector<ListingProgramme>& commit_order();
  // What commit_order settled.
  const DerivedDurations& derived_durations() const { return derived_; }

  void clear();

 private:
  // What the schedule keeps of each held programme besides the programme.
  struct HeldKeys {
    std::uint32_t broadcast_hash;     // service, start and title
    std::uint32_t title_record_hash;  // genre, duration, title and subtitle
    bool owns_description;
  };
  // What the programmes of one local day add to the image at least.
  struct DayCost {
    std::int32_t day;
    std::int64_t events;
    std::int64_t record_bytes;  // title records first used on this day
  };

  DayCost& cost_of(std::int32_t day);
  // Enters a held programme with a known duration into its title record;
  // the first in commit order keeps the record's description.
  // add() and add_described(); `description` null: the programme's own.
  bool add_programme(ListingProgramme programme, const std::string_view* description);
  void enter_title_record(std::uint32_t index);
  void drop_days_beyond_capacity();
  // Drops the held programmes of refused days, keeping their starts.
  void drop_refused_programmes();
  void note_start_not_held(const ListingProgramme& p);
  void settle_pending_durations();
  void reindex();
  bool same_broadcast(std::uint32_t a, std::uint32_t b) const;
  std::uint32_t broadcast_hash(const ListingProgramme& p) const;
  std::uint64_t service_of(const ListingProgramme& p) const;

  const ChannelTable& table_;
  std::vector<ListingProgramme> held_;
  std::vector<HeldKeys> keys_;  // one for each held programme
  IndexTable broadcasts_;
  // The programme that keeps the description, one for each title record.
  IndexTable description_owners_;
  std::vector<DayCost> day_costs_;  // sorted by day
  std::int64_t held_record_bytes_ = 0;
  std::int32_t first_refused_day_ = INT32_MAX;
  std::uint32_t next_order_ = 0;
  // Held programmes whose duration waits for the next start.
  std::int64_t pending_ = 0;
  // For each service, the earliest start among its programmes that are not
  // held because their day is refused: all lie after every held one, so
  // the earliest can be the next start of the service's last held programme.
  std::unordered_map<std::uint64_t, std::int64_t> first_start_not_held_;
  DerivedDurations derived_;
};

// Whether the capacity rule is sure to refuse a programme before `events`
// programmes whose distinct title records take `record_bytes` are all
// committed, whatever their order and whatever the stores held before.
bool beyond_capacity(std::int64_t events, std::int64_t record_bytes);

}  // namespace korvan
