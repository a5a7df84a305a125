/*
 * Keeps the sizes and group sets that decide whether one more programme still fits, and tells the
 * caller through commit what became of it. commit first tests the capacity against what is stored
 * so far, then stores events and groups, and adds a title record only for a key it has not seen.
 * index_size is worked out afresh from the sets and the event count.
 */
#include "capacity_model.h"

#include "common/service_key.h"

namespace korvan::bench {
namespace {

// The exact test leaves room for the closing bytes of the first part.
constexpr long kExactLimit = TITLE_INDEX_CAPACITY - 33;
// The quick test assumes an index of at most 14 bytes per event.
constexpr long kQuickBytesPerEvent = 14;

std::uint64_t service_of(const EventPlace& place) {
  return service_key(place.original_network_id, place.transport_stream_id, place.service_id);
}

}  // namespace

long CapacityModel::index_size() const {
  return 12 + 6 * static_cast<long>(networks_.size()) + 4 * static_cast<long>(services_.size()) +
         4 * static_cast<long>(days_.size()) + 6 * event_count_ + 2;
}

CommitOutcome CapacityModel::commit(const TitleKey& key, std::span<const EventPlace> events) {
  std::string packed = key.packed();
  const bool repeat = titles_.contains(packed);
  // Counted before the capacity test and the test for events, so refused and empty repeats count
  // too.
  if (repeat) ++repeat_count_;

  const long needed = title_pool_length_ + static_cast<long>(key.title.size()) +
                      static_cast<long>(key.subtitle.size()) + 6;
  if (needed + (event_count_ + 1) * kQuickBytesPerEvent > TITLE_INDEX_CAPACITY &&
      needed + index_size() > kExactLimit) {
    refused_ = true;
    return CommitOutcome::kRefused;
  }
  if (events.empty()) return CommitOutcome::kNoEvent;

  for (const EventPlace& place : events) {
    const std::uint64_t service = service_of(place);
    networks_.insert(static_cast<std::uint32_t>(service >> 16));
    services_.insert(service);
    // Shifted up 16 bits to leave room for the day: one entry per service and day.
    days_.insert((service << 16) | static_cast<std::uint64_t>(place.day_number & 0xFFFF));
    ++event_count_;
  }
  if (repeat) return CommitOutcome::kRepeat;
  title_pool_length_ += key.record_length();
  titles_.insert(std::move(packed));
  return CommitOutcome::kNewTitle;
}

}  // namespace korvan::bench
