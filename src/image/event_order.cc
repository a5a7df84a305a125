#include "image/event_order.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "common/service_key.h"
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

// The group keys of an entry in one number: network, service and day from
// the top bits down.
std::uint64_t group_keys(const EventEntry& e) {
  return service_key(e.original_network_id, e.transport_stream_id, e.service_id) << 16 | e.day_number;
}

SortKey sort_key(const EventEntry& e) {
  std::uint64_t ids = group_keys(e);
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

// Events of a guide differ in few bits: some dozens of services, days
// within a few weeks, title offsets below the pools' size. Relative to the
// smallest of each, the seven keys of an event and its carried bits then fit
// one 64-bit number, from the top: the rank of its service among the
// services, day, hour, minute (7 bits), title offset, then the 9 carried
// bits (bit 7 of the minute and the sound and picture flags).
constexpr int kCompactCarriedBits = 9;
// Services ranked at most; more take the general sort.
constexpr std::size_t kMaxCompactServices = 4096;
// Bits sorted per radix pass at most.
constexpr int kCompactDigitBits = 12;
// Runs of equal start longer than this are sorted by title with the
// library's stable sort; shorter ones by insertion.
constexpr std::ptrdiff_t kShortRun = 32;

std::uint64_t service_ids(const EventEntry& e) {
  return service_key(e.original_network_id, e.transport_stream_id, e.service_id);
}

std::uint64_t low_bits(int bits) { return bits == 0 ? 0 : ~std::uint64_t{0} >> (64 - bits); }

// Day, hour, minute (7 bits) and title offset of an entry in one number, a
// field each, to find in one go the bits in which entries differ.
constexpr int kDayAt = 48, kHourAt = 40, kMinuteAt = 32;
std::uint64_t time_and_title(const EventEntry& e) {
  return (static_cast<std::uint64_t>(e.day_number) << kDayAt) | (static_cast<std::uint64_t>(e.hour) << kHourAt) |
         (static_cast<std::uint64_t>(e.minute & 0x7Fu) << kMinuteAt) | static_cast<std::uint32_t>(e.title_offset);
}

// A field of the compact key: the low bits in which the entries differ;
// above them every entry has the bits of `high`.
struct Field {
  int bits = 0;
  std::uint64_t high = 0;
  Field(std::uint64_t differ, std::uint64_t first) : bits(std::bit_width(differ)), high(first & ~low_bits(bits)) {}
  std::uint64_t part(std::uint64_t value) const { return value & low_bits(bits); }
  std::uint64_t value(std::uint64_t key) const { return high | (key & low_bits(bits)); }
};

// The services of the events and their ranks in the order of their ids:
// an open-addressing table that doubles whenever it would become more than
// half full.
class ServiceRanks {
 public:
  // False when there would be more than kMaxCompactServices.
  bool add(std::uint64_t ids) {
    if (2 * (in_order_.size() + 1) > slots_.size()) grow();
    Slot& slot = slots_[index_of(ids)];
    if (slot.ids == ids) return true;
    if (in_order_.size() == kMaxCompactServices) return false;
    slot.ids = ids;
    in_order_.push_back(ids);
    return true;
  }
  // Ranks the services added; none may be added afterwards.
  void rank() {
    std::sort(in_order_.begin(), in_order_.end());
    for (std::size_t r = 0; r < in_order_.size(); ++r) slots_[index_of(in_order_[r])].rank = static_cast<std::uint32_t>(r);
  }
  std::uint32_t rank_of(std::uint64_t ids) const { return slots_[index_of(ids)].rank; }
  // By rank.
  const std::vector<std::uint64_t>& in_order() const { return in_order_; }

 private:
  struct Slot {
    std::uint64_t ids = kFree;  // ids have 48 bits: never kFree
    std::uint32_t rank = 0;
  };
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};
  std::size_t index_of(std::uint64_t ids) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>((ids * 0x9E3779B97F4A7C15u) >> 40) & mask;
    while (slots_[i].ids != kFree && slots_[i].ids != ids) i = (i + 1) & mask;
    return i;
  }
  void grow() {
    slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), Slot{});
    for (const std::uint64_t ids : in_order_) slots_[index_of(ids)].ids = ids;
  }
  std::vector<Slot> slots_;
  std::vector<std::uint64_t> in_order_;
};

// Sorts the events with compact keys, `scratch` holding 4 * count of them;
// false, the events untouched, when they do not fit such keys.
bool compact_sort(EventEntry* events, std::int32_t count, std::uint64_t* scratch) {
  // The services, and the bits in which the other keys differ. The air
  // times of a programme follow each other on one service, so a service is
  // often the one before.
  ServiceRanks services;
  std::uint64_t last = ~std::uint64_t{0};
  const std::uint64_t first = time_and_title(events[0]);
  std::uint64_t differ = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const EventEntry& e = events[i];
    if (const std::uint64_t ids = service_ids(e); ids != last) {
      last = ids;
      if (!services.add(ids)) return false;
    }
    differ |= time_and_title(e) ^ first;
  }
  services.rank();
  const Field day(differ >> kDayAt, first >> kDayAt);
  const Field hour((differ >> kHourAt) & 0xFF, (first >> kHourAt) & 0xFF);
  const Field minute((differ >> kMinuteAt) & 0x7F, (first >> kMinuteAt) & 0x7F);
  const Field title(differ & 0xFFFFFFFF, first & 0xFFFFFFFF);
  const int service_bits = std::bit_width(services.in_order().size() - 1);
  const int start_bits = service_bits + day.bits + hour.bits + minute.bits;
  if (start_bits + title.bits + kCompactCarriedBits > 64) return false;

  // The radix sort's digits: the start (service, day and time), the part
  // above the title offset, least significant digit first.
  const int start_shift = title.bits + kCompactCarriedBits;
  const int passes = (start_bits + kCompactDigitBits - 1) / kCompactDigitBits;
  const int digit_bits = passes == 0 ? 0 : (start_bits + passes - 1) / passes;
  const std::size_t buckets = std::size_t{1} << digit_bits;
  auto bucket = [start_shift, digit_bits, buckets](std::uint64_t key, int pass) {
    return static_cast<std::size_t>(key >> (start_shift + pass * digit_bits)) & (buckets - 1);
  };
  // How many keys fall into each bucket of each pass, counted for even and
  // odd keys apart (so that keys in a row in one bucket do not wait for
  // each other's count); in the scratch behind the keys when it has room.
  const std::size_t counters = 2 * static_cast<std::size_t>(passes) * buckets;
  std::vector<std::uint32_t> own_counters;
  std::uint32_t* counts = reinterpret_cast<std::uint32_t*>(scratch + 2 * static_cast<std::size_t>(count));
  if (counters > 4 * static_cast<std::size_t>(count)) {
    own_counters.resize(counters);
    counts = own_counters.data();
  } else {
    std::fill(counts, counts + counters, 0u);
  }
  std::uint64_t* keys = scratch;
  std::uint64_t* other = scratch + count;
  last = ~std::uint64_t{0};
  std::uint64_t rank = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const EventEntry& e = events[i];
    if (const std::uint64_t ids = service_ids(e); ids != last) {
      last = ids;
      rank = services.rank_of(ids);
    }
    std::uint64_t key = rank;
    key = (key << day.bits) | day.part(e.day_number);
    key = (key << hour.bits) | hour.part(e.hour);
    key = (key << minute.bits) | minute.part(e.minute & 0x7Fu);
    key = (key << title.bits) | title.part(static_cast<std::uint32_t>(e.title_offset));
    key = (key << kCompactCarriedBits) | (static_cast<std::uint64_t>(e.minute >> 7) << 8) | e.av_flags;
    keys[i] = key;
    std::uint32_t* const own = counts + static_cast<std::size_t>(i & 1) * passes * buckets;
    for (int pass = 0; pass < passes; ++pass) ++own[static_cast<std::size_t>(pass) * buckets + bucket(key, pass)];
  }
  for (int pass = 0; pass < passes; ++pass) {
    std::uint32_t* const offset = counts + static_cast<std::size_t>(pass) * buckets;
    const std::uint32_t* const odd = offset + static_cast<std::size_t>(passes) * buckets;
    std::uint32_t sum = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
      const std::uint32_t n = offset[b] + odd[b];
      offset[b] = sum;
      sum += n;
    }
    for (std::int32_t i = 0; i < count; ++i) other[offset[bucket(keys[i], pass)]++] = keys[i];
    std::swap(keys, other);
  }

  // Events of one start are few and rare; each run of them is put into
  // title order, stably. The keys are in the order of their starts, so a
  // key before its neighbour in start and title order has its start.
  auto title_less = [](std::uint64_t a, std::uint64_t b) { return (a >> kCompactCarriedBits) < (b >> kCompactCarriedBits); };
  for (std::int32_t i = 1; i < count; ++i) {
    if (!title_less(keys[i], keys[i - 1])) continue;
    std::int32_t begin = i - 1;
    while (begin > 0 && (keys[begin - 1] >> start_shift) == (keys[i] >> start_shift)) --begin;
    std::int32_t end = i + 1;
    while (end < count && (keys[end] >> start_shift) == (keys[i] >> start_shift)) ++end;
    if (end - begin > kShortRun) {
      std::stable_sort(keys + begin, keys + end, title_less);
    } else {
      for (std::int32_t k = begin + 1; k < end; ++k) {
        const std::uint64_t key = keys[k];
        std::int32_t j = k;
        for (; j > begin && title_less(key, keys[j - 1]); --j) keys[j] = keys[j - 1];
        keys[j] = key;
      }
    }
    i = end;
  }

  for (std::int32_t i = 0; i < count; ++i) {
    std::uint64_t key = keys[i];
    EventEntry e{};
    e.av_flags = static_cast<std::uint8_t>(key);
    const auto minute_bit7 = static_cast<std::uint8_t>((key >> 1) & 0x80);
    key >>= kCompactCarriedBits;
    e.title_offset = static_cast<std::int32_t>(title.value(key));
    key >>= title.bits;
    e.minute = static_cast<std::uint8_t>(minute.value(key) | minute_bit7);
    key >>= minute.bits;
    e.hour = static_cast<std::uint8_t>(hour.value(key));
    key >>= hour.bits;
    e.day_number = static_cast<std::uint16_t>(day.value(key));
    key >>= day.bits;
    const std::uint64_t ids = services.in_order()[static_cast<std::size_t>(key)];
    e.original_network_id = static_cast<std::uint16_t>(ids >> 32);
    e.transport_stream_id = static_cast<std::uint16_t>(ids >> 16);
    e.service_id = static_cast<std::uint16_t>(ids);
    events[i] = e;
  }
  return true;
}

}  // namespace

void sort_events(EventEntry* events, std::int32_t count) {
  std::vector<SortKey> keys(2 * static_cast<size_t>(count));
  sort_events(events, count, keys.data());
}

void sort_events(EventEntry* events, std::int32_t count, SortKey* keys) {
  // The room of 2 * count keys holds 4 * count compact ones.
  static_assert(sizeof(SortKey) == 2 * sizeof(std::uint64_t));
  if (count >= kRadixThreshold && compact_sort(events, count, reinterpret_cast<std::uint64_t*>(keys))) return;
  for (std::int32_t i = 0; i < count; ++i) keys[i] = sort_key(events[i]);
  const SortKey* sorted = keys;
  if (count < kRadixThreshold) {
    insertion_sort(keys, count);
  } else {
    sorted = radix_sort(keys, keys + count, count);
  }
  for (std::int32_t i = 0; i < count; ++i) events[i] = entry_of(sorted[i]);
}

std::int32_t compute_index_size(EventEntry* events, std::int32_t count) {
  std::int32_t size = kImageHeaderSize;
  // Each entry's group keys are compared with the entry before's: a group
  // starts where its key part changes.
  std::uint64_t before = 0;
  std::int32_t g = 0, s = 0, d = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    EventEntry& e = events[i];
    e.network_group_size = 0;
    e.service_group_size = 0;
    e.day_group_size = 0;
    const std::uint64_t keys = group_keys(e);
    const std::uint64_t changed = keys ^ before;
    before = keys;
    const bool new_network = i == 0 || (changed >> 32) != 0;
    const bool new_service = new_network || (changed >> 16) != 0;
    const bool new_day = new_service || changed != 0;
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
