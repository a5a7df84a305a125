/*
 * Tracks how large the index would become as events are added, using one hash table each for
 * networks, services and days. A batch is first tested with fits(), which changes no table, and
 * then counted with add(), which checks no limit itself. Each event adds 6 bytes to the body of
 * its day, service and network, and each new group adds a 4-byte header to the bodies above it.
 */
#include "guide/group_sizes.h"

#include <algorithm>

namespace korvan {
namespace {

// The ids are packed side by side, so each must fit 16 bits; a day key then fills all 64.
std::uint64_t network_key(const EventEntry& e) {
  return (static_cast<std::uint64_t>(e.original_network_id) << 16) | e.transport_stream_id;
}
std::uint64_t service_key(const EventEntry& e) { return (network_key(e) << 16) | e.service_id; }
std::uint64_t day_key(std::uint64_t service, std::uint16_t day) { return (service << 16) | day; }

// The slot comes from the low bits alone, which in a day key hold just the day, so the upper bits
// are folded in first.
std::uint64_t mix(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return key;
}

// Distinct day groups: at most one per stored event; services and networks
// at most one per channel row.
constexpr int kDayTableBits = 18;
constexpr int kServiceTableBits = 13;

}  // namespace

GroupSizes::Table::Table(int bits)
    : mask_((std::size_t{1} << bits) - 1),
      keys_(new std::uint64_t[mask_ + 1]()),
      sizes_(new std::int32_t[mask_ + 1]()) {}

// Linear probing from the mixed position. A size of 0 marks the free slot, so key 0 is usable, but
// the search for a new key ends only while some slot is free.
std::size_t GroupSizes::Table::slot(std::uint64_t key) const {
  std::size_t i = static_cast<std::size_t>(mix(key)) & mask_;
  while (sizes_[i] != 0 && keys_[i] != key) i = (i + 1) & mask_;
  return i;
}

std::int32_t GroupSizes::Table::get(std::uint64_t key) const { return sizes_[slot(key)]; }

bool GroupSizes::Table::add(std::uint64_t key, std::int32_t bytes) {
  std::size_t i = slot(key);
  bool is_new = sizes_[i] == 0;
  keys_[i] = key;
  sizes_[i] += bytes;
  return is_new;
}

GroupSizes::GroupSizes()
    : networks_(kServiceTableBits), services_(kServiceTableBits), days_(kDayTableBits) {}

// A first event gives 12 + 6 + 4 + 4 + 6 + 2 = 34 bytes.
std::int32_t GroupSizes::index_size(std::int32_t event_count) const {
  return 12 + 6 * network_count_ + 4 * service_count_ + 4 * day_count_ + 6 * event_count + 2;
}

bool GroupSizes::fits(const EventEntry* events, std::int32_t count, std::uint16_t* day_scratch) const {
  if (count == 0) return true;
  const std::uint64_t service = service_key(events[0]);
  for (std::int32_t i = 0; i < count; ++i) day_scratch[i] = events[i].day_number;
  // Sorting puts equal days side by side, so each day's share of the batch is one run.
  std::sort(day_scratch, day_scratch + count);

  std::int32_t new_days = 0;
  for (std::int32_t i = 0; i < count;) {
    std::int32_t j = i;
    while (j < count && day_scratch[j] == day_scratch[i]) ++j;
    std::int32_t day_body = days_.get(day_key(service, day_scratch[i]));
    if (day_body == 0) ++new_days;
    // 21845 events of one day fill the limit exactly (21845 * 6 = 131070); one more is refused.
    if (day_body + 6 * (j - i) > kMaxGroupBody) return false;
    i = j;
  }
  std::int32_t service_body = services_.get(service);
  std::int32_t added = 4 * new_days + 6 * count;
  if (service_body + added > kMaxGroupBody) return false;
  std::int32_t network_body = networks_.get(network_key(events[0]));
  // A service without a body yet also costs its network a 4-byte header.
  return network_body + added + (service_body == 0 ? 4 : 0) <= kMaxGroupBody;
}

void GroupSizes::add(const EventEntry* events, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const EventEntry& e = events[i];
    const std::uint64_t service = service_key(e);
    // Headers add up on the way to the network: a first event puts 6 bytes in its day, 10 in its
    // service and 14 in its network.
    std::int32_t header_bytes = 0;
    if (days_.add(day_key(service, e.day_number), 6)) {
      ++day_count_;
      header_bytes += 4;
    }
    if (services_.add(service, 6 + header_bytes)) {
      ++service_count_;
      header_bytes += 4;
    }
    if (networks_.add(network_key(e), 6 + header_bytes)) ++network_count_;
  }
}

}  // namespace korvan
