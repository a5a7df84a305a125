#include "image/event_order.h"

#include <algorithm>
#include <bit>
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

// Everything an entry holds but its group sizes, packed into two numbers
// whose order is the order of compare_events: the seven keys from the top
// bits down, and below them the bytes that do not take part in the order.
// The sort moves only these keys and writes the entries back from them.
static_assert(sizeof(EventEntry) == 28, "every field of an entry must be carried in its sort key");
constexpr int kCarriedBits = 17;
constexpr std::uint64_t kCarriedMask = (std::uint64_t{1} << kCarriedBits) - 1;

SortKey sort_key(const EventEntry& e) {
  std::uint64_t ids = (static_cast<std::uint64_t>(e.original_network_id) << 48) |
                      (static_cast<std::uint64_t>(e.transport_stream_id) << 32) |
                      (static_cast<std::uint64_t>(e.service_id) << 16) | e.day_number;
  std::uint64_t rest = (static_cast<std::uint64_t>(e.hour) << 56) |
                       (static_cast<std::uint64_t>(e.minute & 0x7F) << 49) |
                       (static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.title_offset)) << kCarriedBits) |
                       (static_cast<std::uint64_t>(e.minute & 0x80) << 1) | e.av_flags;
  return SortKey{ids, rest};
}

EventEntry entry_of(const SortKey& key) {
  EventEntry e{};
  e.original_network_id = static_cast<std::uint16_t>(key.ids >> 48);
  e.transport_stream_id = static_cast<std::uint16_t>(key.ids >> 32);
  e.service_id = static_cast<std::uint16_t>(key.ids >> 16);
  e.day_number = static_cast<std::uint16_t>(key.ids);
  e.hour = static_cast<std::uint8_t>(key.rest >> 56);
  e.minute = static_cast<std::uint8_t>(((key.rest >> 49) & 0x7F) | ((key.rest >> 1) & 0x80));
  e.title_offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(key.rest >> kCarriedBits));
  e.av_flags = static_cast<std::uint8_t>(key.rest);
  return e;
}

// Whether a goes before b; the carried bits do not count.
bool key_less(const SortKey& a, const SortKey& b) {
  if (a.ids != b.ids) return a.ids < b.ids;
  return (a.rest >> kCarriedBits) < (b.rest >> kCarriedBits);
}

// A stable insertion sort, for few keys.
void insertion_sort(SortKey* keys, std::int32_t count) {
  for (std::int32_t i = 1; i < count; ++i) {
    SortKey key = keys[i];
    std::int32_t j = i;
    for (; j > 0 && key_less(key, keys[j - 1]); --j) keys[j] = keys[j - 1];
    keys[j] = key;
  }
}

// Many keys go through a least-significant-digit radix sort over only the
// bits in which they differ: in a guide most key bits are the same in every
// event (network ids, the high bits of days and title offsets), so a few
// passes do the work. Each pass is stable, so equal keys keep their stored
// order.
constexpr int kDigitBits = 11;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
constexpr std::int32_t kRadixThreshold = 64;

struct Digit {
  bool in_ids;
  int shift;
};

// Stores the digits that cover the set bits of `mask`, lowest first;
// returns how many.
int plan_digits(std::uint64_t mask, bool in_ids, Digit* out) {
  int n = 0;
  while (mask != 0) {
    const int shift = std::countr_zero(mask);
    out[n++] = Digit{in_ids, shift};
    mask = shift + kDigitBits >= 64 ? 0 : mask >> (shift + kDigitBits) << (shift + kDigitBits);
  }
  return n;
}

// Sorts keys[0, count) with the help of scratch[0, count); returns the
// array that holds the result.
SortKey* radix_sort(SortKey* keys, SortKey* scratch, std::int32_t count) {
  std::uint64_t ids_diff = 0, rest_diff = 0;
  for (std::int32_t i = 1; i < count; ++i) {
    ids_diff |= keys[i].ids ^ keys[0].ids;
    rest_diff |= keys[i].rest ^ keys[0].rest;
  }
  Digit digits[2 * (64 / kDigitBits + 1)];
  int digit_count = plan_digits(rest_diff & ~kCarriedMask, false, digits);
  digit_count += plan_digits(ids_diff, true, digits + digit_count);

  SortKey* from = keys;
  SortKey* to = scratch;
  std::uint32_t offsets[kBuckets];
  for (int d = 0; d < digit_count; ++d) {
    const std::uint64_t SortKey::*word = digits[d].in_ids ? &SortKey::ids : &SortKey::rest;
    const int shift = digits[d].shift;
    auto bucket = [word, shift](const SortKey& k) { return static_cast<std::size_t>((k.*word >> shift) & (kBuckets - 1)); };
    std::fill(offsets, offsets + kBuckets, 0u);
    for (std::int32_t i = 0; i < count; ++i) ++offsets[bucket(from[i])];
    std::uint32_t sum = 0;
    for (std::uint32_t& offset : offsets) {
      const std::uint32_t n = offset;
      offset = sum;
      sum += n;
    }
    for (std::int32_t i = 0; i < count; ++i) to[offsets[bucket(from[i])]++] = from[i];
    std::swap(from, to);
  }
  return from;
}

}  // namespace

void sort_events(EventEntry* events, std::int32_t count) {
  std::vector<SortKey> keys(2 * static_cast<size_t>(count));
  sort_events(events, count, keys.data());
}

void sort_events(EventEntry* events, std::int32_t count, SortKey* keys) {
  for (std::int32_t i = 0; i < count; ++i) keys[i] = sort_key(events[i]);
  const SortKey* sorted = keys;
  if (count < kRadixThreshold) {
    insertion_sort(keys, count);
  } else {
    sorted = radix_sort(keys, keys + count, count);
  }
  for (std::int32_t i = 0; i < count; ++i) events[i] = entry_of(sorted[i]);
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
