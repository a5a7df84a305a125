/*
 * Keeps the running body sizes of the networks, services and days of an index, so that a batch of
 * events of one service can be tested against the size limits before it is taken in. Hash tables
 * map network and service keys to consecutive numbers, which index the vectors of network bodies
 * and services; each service has its own table from day to day body. fits() works out what a batch
 * would add without changing any size, and add() books it without checking limits, so fits() has
 * to be asked first.
 */
#include "image/group_sizes.h"

#include <algorithm>

#include "common/service_key.h"
#include "image/byte_layout.h"

namespace korvan {
namespace {

std::uint64_t network_key(const EventEntry& e) {
  return (static_cast<std::uint64_t>(e.original_network_id) << 16) | e.transport_stream_id;
}
std::uint64_t service_key(const EventEntry& e) {
  // Qualified because this function's own name hides the shared one here.
  return korvan::service_key(e.original_network_id, e.transport_stream_id, e.service_id);
}

// Must be a power of two: grow() only doubles the size, and index_of() uses size - 1 as a bit
// mask.
constexpr std::size_t kFirstSlots = 16;
// Up to this many days of a programme are sorted by insertion.
constexpr std::int32_t kFewDays = 16;

}  // namespace

// The shifts bring high bits down and the multiplication carries low bits up, so a mask that keeps
// only the low bits still depends on the whole key. Key 0 stays 0.
std::size_t GroupSizes::mixed(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return static_cast<std::size_t>(key);
}

// Linear probing: returns the slot of `key` or the empty slot where it belongs. A value of 0 marks
// a slot as empty. The table must have slots, and at least one empty one, or the search for an
// absent key would not end.
template <typename Key, std::size_t (*first_slot)(Key)>
std::size_t GroupSizes::Table<Key, first_slot>::index_of(Key key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = first_slot(key) & mask;
  while (slots_[i].value != 0 && slots_[i].key != key) i = (i + 1) & mask;
  return i;
}

// Goes from no slots to 16, then doubles. Entries are placed afresh because the mask has changed;
// references into the old slots become invalid.
template <typename Key, std::size_t (*first_slot)(Key)>
void GroupSizes::Table<Key, first_slot>::grow() {
  std::vector<Slot> old(std::max(kFirstSlots, 2 * slots_.size()), Slot{Key{}, 0});
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.value != 0) slots_[index_of(slot.key)] = slot;
  }
}

template <typename Key, std::size_t (*first_slot)(Key)>
std::int32_t GroupSizes::Table<Key, first_slot>::value(Key key) const {
  return slots_.empty() ? 0 : slots_[index_of(key)].value;
}

// Returns the value for `key`, entering the key if needed. The caller must give a new entry a
// nonzero value, or its slot still counts as empty. The reference holds only until the table
// grows.
template <typename Key, std::size_t (*first_slot)(Key)>
std::int32_t& GroupSizes::Table<Key, first_slot>::value(Key key, bool* is_new) {
  // Keeps the table at most half full: 16 slots hold 8 keys, and the next call grows it to 32,
  // even for a known key.
  if (2 * (static_cast<std::size_t>(used_) + 1) > slots_.size()) grow();
  Slot& slot = slots_[index_of(key)];
  *is_new = slot.value == 0;
  if (*is_new) {
    slot.key = key;
    ++used_;
  }
  return slot.value;
}

// Stores number + 1, since 0 would mean an empty slot. The count already includes the new key, so
// the first key stores 1 and gets number 0.
std::int32_t GroupSizes::number_of(Numbers& numbers, std::uint64_t key, bool* is_new) {
  std::int32_t& number_plus_one = numbers.value(key, is_new);
  if (*is_new) number_plus_one = numbers.count();
  return number_plus_one - 1;
}

// Returns -1 for an unknown service. That answer is cached as well, so add() must refresh the
// cache when it enters the service.
std::int32_t GroupSizes::service_number(const EventEntry& e) const {
  const std::uint64_t key = service_key(e);
  if (key != last_service_key_) {
    last_service_key_ = key;
    last_service_ = service_numbers_.value(key) - 1;
  }
  return last_service_;
}

std::int32_t GroupSizes::index_size(std::int32_t event_count) const {
  return kImageHeaderSize + kNetworkHeaderSize * static_cast<std::int32_t>(network_bodies_.size()) +
         kServiceHeaderSize * static_cast<std::int32_t>(services_.size()) + kDayHeaderSize * day_count_ +
         kIndexEventSize * event_count + kEndMarkerSize;
}

// Expects all events to be of one service, as only the first is looked up, and room for `count`
// days in `day_scratch`.
bool GroupSizes::fits(const EventEntry* events, std::int32_t count, std::uint16_t* day_scratch) const {
  if (count == 0) return true;
  const std::int32_t number = service_number(events[0]);
  const Service* service = number < 0 ? nullptr : &services_[static_cast<std::size_t>(number)];
  for (std::int32_t i = 0; i < count; ++i) day_scratch[i] = events[i].day_number;
  // A guide lists the air times of a line in their order, mostly: those
  // days need no sorting.
  if (count > kFewDays && !std::is_sorted(day_scratch, day_scratch + count)) {
    std::sort(day_scratch, day_scratch + count);
  } else {
    // Also takes long lists that are already in order, where each day costs a single comparison.
    for (std::int32_t i = 1; i < count; ++i) {
      const std::uint16_t day = day_scratch[i];
      std::int32_t j = i;
      for (; j > 0 && day < day_scratch[j - 1]; --j) day_scratch[j] = day_scratch[j - 1];
      day_scratch[j] = day;
    }
  }

  std::int32_t new_days = 0;
  for (std::int32_t i = 0; i < count;) {
    std::int32_t j = i;
    while (j < count && day_scratch[j] == day_scratch[i]) ++j;
    const std::int32_t day_body = service == nullptr ? 0 : service->days.value(day_scratch[i]);
    if (day_body == 0) ++new_days;
    // Equal days are neighbours now, so j - i is the number of events the batch adds to this day.
    // A day body of 0 means the day is not stored yet and needs a header, which counts towards the
    // service and not the day.
    if (day_body + kIndexEventSize * (j - i) > kMaxGroupBody) return false;
    i = j;
  }
  const std::int32_t stored_days = service == nullptr ? 0 : service->days.count();
  if (stored_days + new_days > kMaxServiceDays) return false;
  const std::int32_t added = kDayHeaderSize * new_days + kIndexEventSize * count;
  const std::int32_t service_body = service == nullptr ? 0 : service->body;
  if (service_body + added > kMaxGroupBody) return false;
  std::int32_t network_body = 0;
  if (service != nullptr) {
    network_body = network_bodies_[static_cast<std::size_t>(service->network)];
  } else if (const std::int32_t network = network_numbers_.value(network_key(events[0])) - 1; network >= 0) {
    network_body = network_bodies_[static_cast<std::size_t>(network)];
  }
  // A new service's header counts towards its network's body but not its own. Its network may
  // already be known through another service.
  return network_body + added + (service == nullptr ? kServiceHeaderSize : 0) <= kMaxGroupBody;
}

void GroupSizes::add(const EventEntry* events, std::int32_t count) {
  if (count == 0) return;
  // The service's days take the events; then the service's body and its
  // network's body grow by them and by the headers of the new days (and of
  // the service, when it is new).
  // Mostly the service that fits() was just asked about.
  std::int32_t number = service_number(events[0]);
  const bool new_service = number < 0;
  if (new_service) {
    bool is_new = false;
    // The number equals the index of the entry appended to services_ below; the same holds for a
    // new network and network_bodies_. Each new number therefore needs exactly one append.
    number = number_of(service_numbers_, service_key(events[0]), &is_new);
    bool new_network = false;
    const std::int32_t network = number_of(network_numbers_, network_key(events[0]), &new_network);
    if (new_network) network_bodies_.push_back(0);
    services_.emplace_back();
    services_.back().network = network;
    network_bodies_[static_cast<std::size_t>(network)] += kServiceHeaderSize;
    // Without this, the -1 cached by the lookup above would make the next batch enter the same
    // service again.
    last_service_key_ = service_key(events[0]);
    last_service_ = number;
  }
  Service& service = services_[static_cast<std::size_t>(number)];
  std::int32_t new_days = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    bool new_day = false;
    // A new day starts at 0, and adding the event size also marks its slot as used.
    service.days.value(events[i].day_number, &new_day) += kIndexEventSize;
    if (new_day) ++new_days;
  }
  day_count_ += new_days;
  const std::int32_t body = kIndexEventSize * count + kDayHeaderSize * new_days;
  service.body += body;
  network_bodies_[static_cast<std::size_t>(service.network)] += body;
}

}  // namespace korvan
