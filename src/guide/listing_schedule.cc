#include "guide/listing_schedule.h"

#include <algorithm>
#include <functional>

#include "common/service_key.h"
#include "guide/duration.h"
#include "image/byte_layout.h"
#include "image/epg_stores.h"
#include "image/records.h"

namespace korvan {
namespace {

// By start instant, equal instants in the order taken: for programmes and
// their sort keys.
template <class Held>
bool before(const Held& a, const Held& b) {
  return a.instant != b.instant ? a.instant < b.instant : a.order < b.order;
}

// The commit drops a subtitle equal to the title.
std::string_view stored_subtitle(const ListingProgramme& p) {
  return p.subtitle == p.title ? std::string_view() : std::string_view(p.subtitle);
}

TitleKey title_key(const ListingProgramme& p) {
  return TitleKey{p.genre, p.duration_hours, p.duration_minutes, p.title, stored_subtitle(p)};
}

// Events the image can admit at most: each takes 6 index bytes at least.
constexpr std::size_t kMostHeldAtOnce = TITLE_INDEX_CAPACITY / kIndexEventSize;

// Programmes of refused days are dropped once they are more than one in
// this many of those held.
constexpr std::int64_t kDroppedShare = 8;

// A small key of each held programme with its index, sorted by `less`:
// sorting the programmes themselves would move their texts at every step.
template <class Key, class MakeKey, class Less>
std::vector<Key> sorted_keys(const std::vector<ListingProgramme>& held, const MakeKey& make, const Less& less) {
  std::vector<Key> keys;
  keys.reserve(held.size());
  for (std::uint32_t i = 0; i < held.size(); ++i) keys.push_back(make(held[i], i));
  std::sort(keys.begin(), keys.end(), less);
  return keys;
}

// 64 bits on every system, so the halves folded below exist on 32-bit ones.
std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9E3779B97F4A7C15u + (seed << 6) + (seed >> 2));
}

std::uint32_t title_record_hash(const ListingProgramme& p) {
  std::uint64_t h = std::hash<std::string_view>()(p.title);
  h = mix(h, std::hash<std::string_view>()(stored_subtitle(p)));
  h = mix(h, (std::uint64_t{p.genre} << 16) | (std::uint64_t{p.duration_hours} << 8) | p.duration_minutes);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool same_title_record(const ListingProgramme& x, const ListingProgramme& y) {
  return x.genre == y.genre && x.duration_hours == y.duration_hours && x.duration_minutes == y.duration_minutes &&
         x.title == y.title && stored_subtitle(x) == stored_subtitle(y);
}

}  // namespace

bool beyond_capacity(std::int64_t events, std::int64_t record_bytes) {
  if (events <= 0) return false;
  // Look at the last of the programmes in commit order, if none before it
  // was refused. The title records before it take at least `record_bytes`
  // less its own record, and its own record is at most its texts and 6
  // bytes, which the capacity rule adds: at least `record_bytes` in all.
  // The index of the `events - 1` events before it has at least one group
  // of each kind.
  const std::int64_t stored = events - 1;
  const std::int64_t least_index =
      stored == 0 ? kEmptyIndexSize
                  : kEmptyIndexSize + kNetworkHeaderSize + kServiceHeaderSize + kDayHeaderSize + kIndexEventSize * stored;
  return record_bytes + events * kEstimatedIndexBytesPerEvent > TITLE_INDEX_CAPACITY &&
         record_bytes + least_index > TITLE_INDEX_CAPACITY - kCapacityReserve;
}

std::uint64_t ListingSchedule::service_of(const ListingProgramme& p) const {
  const ChannelEntry& row = table_.row(p.channel_row);
  return service_key(row.original_network_id, row.transport_stream_id, row.service_id);
}

std::uint32_t ListingSchedule::broadcast_hash(const ListingProgramme& p) const {
  std::uint64_t h = std::hash<std::string_view>()(p.title);
  h = mix(h, static_cast<std::uint64_t>(p.instant));
  h = mix(h, service_of(p));
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool ListingSchedule::same_broadcast(std::uint32_t a, std::uint32_t b) const {
  const ListingProgramme& x = held_[a];
  const ListingProgramme& y = held_[b];
  return x.instant == y.instant && x.title == y.title && service_of(x) == service_of(y);
}

ListingSchedule::ListingSchedule(const ChannelTable& table) : table_(table) {}

ListingSchedule::DayCost& ListingSchedule::cost_of(std::int32_t day) {
  auto it = std::lower_bound(day_costs_.begin(), day_costs_.end(), day,
                             [](const DayCost& c, std::int32_t d) { return c.day < d; });
  if (it == day_costs_.end() || it->day != day) it = day_costs_.insert(it, DayCost{day, 0, 0});
  return *it;
}

void ListingSchedule::note_start_not_held(const ListingProgramme& p) {
  auto [slot, added] = first_start_not_held_.try_emplace(service_of(p), p.instant);
  if (!added && p.instant < slot->second) slot->second = p.instant;
}

void ListingSchedule::expect(std::size_t programmes) {
  if (held_.capacity() != 0) return;
  held_.reserve(std::min(programmes, kMostHeldAtOnce));
  keys_.reserve(std::min(programmes, kMostHeldAtOnce));
}

bool ListingSchedule::add(ListingProgramme programme, std::string_view description) {
  return add_programme(std::move(programme), &description);
}

bool ListingSchedule::add_described(ListingProgramme programme) { return add_programme(std::move(programme), nullptr); }

bool ListingSchedule::add_programme(ListingProgramme programme, const std::string_view* description) {
  programme.order = next_order_++;
  if (!takes_day(programme.day)) {
    note_start_not_held(programme);
    return false;
  }
  // Room for what the image can admit at most, so that the list is not
  // copied while it grows; only the part used is ever touched. (A stream
  // tells beforehand how many it has.)
  expect(kMostHeldAtOnce);
  const auto index = static_cast<std::uint32_t>(held_.size());
  held_.push_back(std::move(programme));
  ListingProgramme& p = held_.back();
  bool added = false;
  const std::uint32_t hash = broadcast_hash(p);
  broadcasts_.find_or_add(index, hash, [this](std::uint32_t a, std::uint32_t b) { return same_broadcast(a, b); },
                          &added);
  if (!added) {
    held_.pop_back();
    return false;
  }
  keys_.push_back(HeldKeys{hash, 0, false});
  if (p.duration_pending) {
    // Its title record is known once its duration is.
    ++pending_;
    if (description != nullptr) p.description.assign(*description);
  } else {
    enter_title_record(index);
    if (!keys_[index].owns_description) {
      p.description = std::string();
    } else if (description != nullptr) {
      p.description.assign(*description);
    }
  }
  ++cost_of(p.day).events;
  if (beyond_capacity(static_cast<std::int64_t>(held_.size()), held_record_bytes_)) drop_days_beyond_capacity();
  return true;
}

void ListingSchedule::enter_title_record(std::uint32_t index) {
  ListingProgramme& p = held_[index];
  HeldKeys& keys = keys_[index];
  keys.title_record_hash = title_record_hash(p);
  bool added = false;
  std::uint32_t& owner = description_owners_.find_or_add(
      index, keys.title_record_hash,
      [this](std::uint32_t a, std::uint32_t b) { return same_title_record(held_[a], held_[b]); }, &added);
  const int record_bytes = title_record_length(title_key(p));
  if (added) {
    cost_of(p.day).record_bytes += record_bytes;
    held_record_bytes_ += record_bytes;
    keys.owns_description = true;
  } else if (ListingProgramme& earlier = held_[owner]; before(p, earlier)) {
    // The title record is now first used by this programme.
    cost_of(earlier.day).record_bytes -= record_bytes;
    cost_of(p.day).record_bytes += record_bytes;
    earlier.description = std::string();
    keys_[owner].owns_description = false;
    owner = index;
    keys.owns_description = true;
  }
}

void ListingSchedule::drop_days_beyond_capacity() {
  std::int64_t events = 0;
  std::int64_t record_bytes = 0;
  auto refused = day_costs_.begin();
  for (; refused != day_costs_.end() && refused->day < first_refused_day_; ++refused) {
    if (beyond_capacity(events, record_bytes)) {
      // Committing the days before this one already fills the image.
      first_refused_day_ = refused->day;
      break;
    }
    events += refused->events;
    record_bytes += refused->record_bytes;
  }
  // The programmes of refused days go once they are a good part of what is
  // held: each day refused one by one would cost a new index every time.
  std::int64_t refused_events = 0;
  for (auto it = refused; it != day_costs_.end(); ++it) refused_events += it->events;
  if (refused_events * kDroppedShare < static_cast<std::int64_t>(held_.size())) return;
  day_costs_.erase(refused, day_costs_.end());
  held_record_bytes_ = record_bytes;
  drop_refused_programmes();
}

void ListingSchedule::drop_refused_programmes() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < held_.size(); ++i) {
    if (!takes_day(held_[i].day)) {
      note_start_not_held(held_[i]);
      if (held_[i].duration_pending) --pending_;
      continue;
    }
    if (kept != i) {
      held_[kept] = std::move(held_[i]);
      keys_[kept] = keys_[i];
    }
    ++kept;
  }
  if (kept == held_.size()) return;
  held_.resize(kept);
  keys_.resize(kept);
  reindex();
}

void ListingSchedule::settle_pending_durations() {
  if (pending_ == 0) return;
  // The held programmes by service and start.
  struct Start {
    std::uint64_t service;
    std::int64_t instant;
    std::uint32_t index;
  };
  const std::vector<Start> starts = sorted_keys<Start>(
      held_, [this](const ListingProgramme& p, std::uint32_t i) { return Start{service_of(p), p.instant, i}; },
      [](const Start& a, const Start& b) {
        return a.service != b.service ? a.service < b.service : a.instant < b.instant;
      });
  for (std::size_t k = 0; k < starts.size(); ++k) {
    ListingProgramme& p = held_[starts[k].index];
    if (!p.duration_pending) continue;
    // The next later start: a held programme of the service, else one of
    // a refused day.
    std::size_t next = k + 1;
    while (next < starts.size() && starts[next].service == starts[k].service && starts[next].instant == p.instant) {
      ++next;
    }
    std::int64_t next_start = 0;
    bool known = false;
    if (next < starts.size() && starts[next].service == starts[k].service) {
      next_start = starts[next].instant;
      known = true;
    } else if (auto found = first_start_not_held_.find(starts[k].service);
               found != first_start_not_held_.end() && found->second > p.instant) {
      next_start = found->second;
      known = true;
    }
    if (known && next_start - p.instant <= kLongestDerivedDuration) {
      const DurationBytes length = duration_bytes(static_cast<int>((next_start - p.instant) / 60));
      p.duration_hours = length.hours;
      p.duration_minutes = length.minutes;
      ++derived_.from_next_start;
    } else {
      ++derived_.left_at_zero;
    }
    p.duration_pending = false;
    enter_title_record(starts[k].index);
    if (!keys_[starts[k].index].owns_description) p.description = std::string();
  }
  pending_ = 0;
}

void ListingSchedule::reindex() {
  broadcasts_.clear();
  description_owners_.clear();
  bool added = false;
  // Held programmes are all different: no test of equality is needed.
  auto differ = [](std::uint32_t, std::uint32_t) { return false; };
  for (std::uint32_t i = 0; i < held_.size(); ++i) {
    broadcasts_.find_or_add(i, keys_[i].broadcast_hash, differ, &added);
    if (keys_[i].owns_description) description_owners_.find_or_add(i, keys_[i].title_record_hash, differ, &added);
  }
}

std::vector<ListingProgramme>& ListingSchedule::commit_order() {
  // Programmes of refused days may still be held; their starts may end a
  // programme of the day before.
  drop_refused_programmes();
  settle_pending_durations();
  broadcasts_.clear();
  description_owners_.clear();
  day_costs_.clear();
  keys_.clear();
  struct Key {
    std::int64_t instant;
    std::uint32_t order;
    std::uint32_t index;
  };
  const std::vector<Key> keys = sorted_keys<Key>(
      held_, [](const ListingProgramme& p, std::uint32_t i) { return Key{p.instant, p.order, i}; }, before<Key>);
  // Each programme moved once, along the cycles of the order: place i
  // takes the programme at keys[i].index.
  std::vector<bool> placed(held_.size(), false);
  for (std::size_t start = 0; start < held_.size(); ++start) {
    if (placed[start]) continue;
    ListingProgramme first = std::move(held_[start]);
    std::size_t at = start;
    while (keys[at].index != start) {
      held_[at] = std::move(held_[keys[at].index]);
      placed[at] = true;
      at = keys[at].index;
    }
    held_[at] = std::move(first);
    placed[at] = true;
  }
  return held_;
}

void ListingSchedule::clear() {
  held_.clear();
  held_.shrink_to_fit();
  keys_.clear();
  keys_.shrink_to_fit();
  broadcasts_.clear();
  description_owners_.clear();
  day_costs_.clear();
  held_record_bytes_ = 0;
  first_refused_day_ = INT32_MAX;
  pending_ = 0;
  first_start_not_held_.clear();
  derived_ = DerivedDurations{};
}

}  // namespace korvan
