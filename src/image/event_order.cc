#include "image/event_order.h"

#include <algorithm>
#include <vector>

#include "image/byte_layout.h"

namespace korvan {

int compare_events(const EventEntry& a, const EventEntry& b) {
  if (a.original_network_id != b.original_network_id) {
    return a.original_network_id < b.original_network_id ? -1 : 1;
  }
  if (a.transport_stream_id != b.transport_stream_id) {
    return a.transport_stream_id < b.transport_stream_id ? -1 : 1;
  }
  if (a.service_id != b.service_id) return a.service_id < b.service_id ? -1 : 1;
  if (a.day_number != b.day_number) return a.day_number < b.day_number ? -1 : 1;
  if (a.hour != b.hour) return a.hour < b.hour ? -1 : 1;
  int am = a.minute & 0x7F, bm = b.minute & 0x7F;
  if (am != bm) return am < bm ? -1 : 1;
  // Title offsets are non-negative, so they compare as unsigned numbers.
  if (a.title_offset != b.title_offset) return a.title_offset < b.title_offset ? -1 : 1;
  return 0;
}

namespace {

// The seven keys of compare_events packed into two numbers, with the
// entry's position last so that equal events keep their stored order.
constexpr int kPositionBits = 17;
static_assert(MAX_EVENTS < (1 << kPositionBits));
constexpr std::uint64_t kPositionMask = (std::uint64_t{1} << kPositionBits) - 1;

SortKey sort_key(const EventEntry& e, std::int32_t position) {
  std::uint64_t ids = (static_cast<std::uint64_t>(e.original_network_id) << 48) |
                      (static_cast<std::uint64_t>(e.transport_stream_id) << 32) |
                      (static_cast<std::uint64_t>(e.service_id) << 16) | e.day_number;
  std::uint64_t rest = (static_cast<std::uint64_t>(e.hour) << 56) |
                       (static_cast<std::uint64_t>(e.minute & 0x7F) << 49) |
                       (static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.title_offset)) << kPositionBits) |
                       static_cast<std::uint64_t>(position);
  return SortKey{ids, rest};
}

}  // namespace

void sort_events(EventEntry* events, std::int32_t count) {
  std::vector<SortKey> keys(static_cast<size_t>(count));
  sort_events(events, count, keys.data());
}

void sort_events(EventEntry* events, std::int32_t count, SortKey* keys) {
  for (std::int32_t i = 0; i < count; ++i) keys[i] = sort_key(events[i], i);
  std::sort(keys, keys + count, [](const SortKey& a, const SortKey& b) {
    return a.ids != b.ids ? a.ids < b.ids : a.rest < b.rest;
  });
  // Entry i takes the entry from position source(i); walk each cycle of
  // that permutation once, marking the visited places.
  auto source = [keys](std::int32_t i) { return static_cast<std::int32_t>(keys[i].rest & kPositionMask); };
  for (std::int32_t i = 0; i < count; ++i) keys[i].ids = 0;
  for (std::int32_t start = 0; start < count; ++start) {
    if (keys[start].ids != 0) continue;
    EventEntry first = events[start];
    std::int32_t i = start;
    for (;;) {
      keys[i].ids = 1;
      std::int32_t from = source(i);
      if (from == start) break;
      events[i] = events[from];
      i = from;
    }
    events[i] = first;
  }
}

namespace {
bool same_network(const EventEntry& a, const EventEntry& b) {
  return a.original_network_id == b.original_network_id && a.transport_stream_id == b.transport_stream_id;
}
bool same_service(const EventEntry& a, const EventEntry& b) {
  return same_network(a, b) && a.service_id == b.service_id;
}
bool same_day(const EventEntry& a, const EventEntry& b) {
  return same_service(a, b) && a.day_number == b.day_number;
}
}  // namespace

std::int32_t compute_index_size(EventEntry* events, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    events[i].network_group_size = 0;
    events[i].service_group_size = 0;
    events[i].day_group_size = 0;
  }
  std::int32_t size = kImageHeaderSize;
  if (count == 0) return size + kEndMarkerSize;
  std::int32_t g = 0, s = 0, d = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const EventEntry& e = events[i];
    bool new_network = i == 0 || !same_network(e, events[g]);
    bool new_service = new_network || !same_service(e, events[s]);
    bool new_day = new_service || !same_day(e, events[d]);
    if (new_network) {
      size += kNetworkHeaderSize;
      g = i;
    }
    if (new_service) {
      size += kServiceHeaderSize;
      events[g].network_group_size += kServiceHeaderSize;
      s = i;
    }
    if (new_day) {
      size += kDayHeaderSize;
      events[g].network_group_size += kDayHeaderSize;
      events[s].service_group_size += kDayHeaderSize;
      d = i;
    }
    size += kIndexEventSize;
    events[g].network_group_size += kIndexEventSize;
    events[s].service_group_size += kIndexEventSize;
    events[d].day_group_size += kIndexEventSize;
  }
  return size + kEndMarkerSize;
}

}  // namespace korvan
