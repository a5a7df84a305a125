/*
 * Stores finished programmes as title records, events and descriptions, and refuses one that would
 * overfill the image. commit looks for an equal title first, then checks the capacity, then writes
 * the events and last the new title with its description. The repeat index and the group counts
 * mirror the stores, so they have to change together with them. mark_day and return_to undo later
 * commits by cutting the stores back to saved lengths and rebuilding both mirrors.
 */
#include "guide/programme_commit.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "image/byte_layout.h"
#include "image/event_order.h"
#include "image/records.h"

namespace korvan {
namespace {

constexpr std::uint16_t kEndMarkerNetwork = 0xFFFF;

}  // namespace

ProgrammeCommit::ProgrammeCommit(Console& console, Algorithms algorithms)
    : console_(console), algorithms_(algorithms) {}

// The repeat index holds offsets into the title pool, so it must not outlive the pool's content.
void ProgrammeCommit::begin() {
  stores_.clear();
  repeats_ = RepeatIndex();
  groups_ = GroupSizes();
}

void ProgrammeCommit::report_progress() {
  // The progress line, written for every new title: "\rKonvertiere... N"
  // with the events stored so far, formatted here rather than by printf.
  constexpr std::string_view kLead = "\rKonvertiere... ";
  char line[kLead.size() + 16];
  kLead.copy(line, kLead.size());
  const auto end = std::to_chars(line + kLead.size(), line + sizeof line, stores_.event_count).ptr;
  // The text has no closing NUL; its length is passed instead.
  console_.out(std::string_view(line, static_cast<std::size_t>(end - line)));
}

bool ProgrammeCommit::stores_events_of(const ChannelEntry& channel) {
  return channel.original_network_id != kEndMarkerNetwork;
}

// Returns the offset of an equal title record, or -1. The scan reaches titles through their
// events, which works because commit stores no title without an event.
std::int32_t ProgrammeCommit::find_repeat(const TitleKey& key, std::uint32_t hash) const {
  const std::uint8_t* pool = stores_.title_pool;
  if (algorithms_ == Algorithms::fast) return repeats_.find(key, hash, pool);
  for (std::int32_t i = 0; i < stores_.event_count; ++i) {
    std::int32_t offset = stores_.events[i].title_offset;
    if (title_record_matches(pool + offset, key)) return offset;
  }
  return -1;
}

std::int32_t ProgrammeCommit::exact_index_size() {
  if (algorithms_ == Algorithms::fast) return groups_.index_size(stores_.event_count);
  // This reorders the stored events, which is why mark_day keeps a copy of them in this mode.
  sort_events(stores_.events, stores_.event_count, stores_.sort_keys());
  return compute_index_size(stores_.events, stores_.event_count);
}

Capacity ProgrammeCommit::commit(ProgrammeState& p, const ChannelEntry& channel, std::span<const AirSlot> air_times) {
  // Must precede the key, which would otherwise carry the duplicate text into the comparison and
  // the record.
  if (p.subtitle == p.title) p.subtitle.clear();
  const TitleKey key{p.genre, p.duration_hours, p.duration_minutes, p.title, p.subtitle};

  // A new record will go to the end of the pool. The events below already refer to that offset
  // before the record is written.
  std::int32_t title_offset = stores_.title_pool_length;
  const std::uint32_t hash = RepeatIndex::hash(key);
  const std::int32_t repeat_of = find_repeat(key, hash);
  const bool is_repeat = repeat_of >= 0;
  if (is_repeat) {
    title_offset = repeat_of;
    ++stores_.repeat_count;
  }

  // Capacity: title records plus index must fit. Only when the quick
  // estimate fails is the index measured exactly. A new record takes at
  // most 6 bytes besides its texts: three leading bytes, two NULs, a pad.
  const std::int32_t needed = stores_.title_pool_length + static_cast<std::int32_t>(p.title.size()) +
                              static_cast<std::int32_t>(p.subtitle.size()) + 6;
  // The order matters for cost: the exact measurement runs only if the estimate is over the limit.
  // It covers the events stored so far, without the new ones, and is held against a limit lowered
  // by the reserve.
  if (needed + (stores_.event_count + 1) * kEstimatedIndexBytesPerEvent > TITLE_INDEX_CAPACITY &&
      needed + exact_index_size() > TITLE_INDEX_CAPACITY - kCapacityReserve) {
    return Capacity::image_full;
  }

  // With no air times left nothing is stored, and the caller hears that there is room.
  if (!stores_events_of(channel)) air_times = {};
  // Checked before any write, so that the event array cannot be overrun.
  if (air_times.size() > static_cast<std::size_t>(MAX_EVENTS - stores_.event_count)) return Capacity::image_full;
  const auto made = static_cast<std::int32_t>(air_times.size());
  if (made > 0) {
    // The entries lie behind event_count and become part of the stores only when the count is
    // raised. A refusal by fits leaves them there without effect.
    EventEntry* added = stores_.events + stores_.event_count;
    for (std::int32_t i = 0; i < made; ++i) {
      EventEntry& e = added[i];
      // The slot may still hold an event dropped by return_to.
      e = EventEntry{};
      e.service_id = channel.service_id;
      e.transport_stream_id = channel.transport_stream_id;
      e.original_network_id = channel.original_network_id;
      e.day_number = air_times[static_cast<std::size_t>(i)].day_number;
      e.hour = air_times[static_cast<std::size_t>(i)].hour;
      e.minute = air_times[static_cast<std::size_t>(i)].minute;
      e.av_flags = p.av_flags;
      e.title_offset = title_offset;
    }
    // A group body beyond 65535 words cannot be expressed in the index:
    // treat it as the end of the capacity.
    if (day_scratch_.size() < air_times.size()) day_scratch_.resize(air_times.size());
    if (!groups_.fits(added, made, day_scratch_.data())) return Capacity::image_full;
    groups_.add(added, made);
    stores_.event_count += made;
  }
  // A repeat already has its record. A new title without events is not stored, which keeps every
  // record reachable through an event.
  if (is_repeat || made == 0) return Capacity::room_left;

  std::uint8_t* record = stores_.title_pool + stores_.title_pool_length;
  encode_title_record(key, record);
  repeats_.insert(hash, title_offset);
  stores_.title_pool_length += title_record_length(key);
  report_progress();

  const int length = description_record_length(p.description.size());
  // Too long a description is left out without refusing the programme. A repeat never gets here,
  // so the description stored with the first showing stands.
  if (length > 6 && stores_.description_pool_length + length < DESCRIPTION_LIMIT) {
    encode_description_record(p.description, title_offset,
                              stores_.description_pool + stores_.description_pool_length);
    stores_.description_pool_length += length;
  }
  return Capacity::room_left;
}

// The pools only grow at their ends, so their lengths are enough to restore them.
void ProgrammeCommit::mark_day(DayMark* mark) const {
  mark->event_count = stores_.event_count;
  mark->title_pool_length = stores_.title_pool_length;
  mark->description_pool_length = stores_.description_pool_length;
  mark->repeat_count = stores_.repeat_count;
  // The reference measuring sorts the stored events in place.
  if (algorithms_ == Algorithms::reference) {
    mark->events.assign(stores_.events, stores_.events + stores_.event_count);
  }
}

void ProgrammeCommit::return_to(const DayMark& mark) {
  // Has to put back the old order before the count is cut, because sorting may have moved later
  // events to the front.
  if (algorithms_ == Algorithms::reference) std::copy(mark.events.begin(), mark.events.end(), stores_.events);
  stores_.event_count = mark.event_count;
  stores_.title_pool_length = mark.title_pool_length;
  stores_.description_pool_length = mark.description_pool_length;
  stores_.repeat_count = mark.repeat_count;
  // The indexes are built anew from what the stores hold.
  repeats_ = RepeatIndex();
  // The records lie back to back from offset 0, and each one's length leads to the next.
  for (std::int32_t offset = 0; offset < stores_.title_pool_length;) {
    const TitleKey key = title_record_key(stores_.title_pool + offset);
    repeats_.insert(RepeatIndex::hash(key), offset);
    offset += title_record_length(key);
  }
  groups_ = GroupSizes();
  // The group counts take the events of one service at a time.
  const EventEntry* const events = stores_.events;
  // Takes runs of neighbouring events with the same three ids: for services A, A, B it adds two
  // events, then one.
  for (std::int32_t begin = 0; begin < stores_.event_count;) {
    std::int32_t end = begin + 1;
    while (end < stores_.event_count && events[end].service_id == events[begin].service_id &&
           events[end].transport_stream_id == events[begin].transport_stream_id &&
           events[end].original_network_id == events[begin].original_network_id) {
      ++end;
    }
    groups_.add(events + begin, end - begin);
    begin = end;
  }
}

}  // namespace korvan
