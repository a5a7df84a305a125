#include "image/group_sizes.h"

#include <algorithm>
#include <new>

#include "image/byte_layout.h"

namespace korvan {
namespace {

std::uint64_t network_key(const EventEntry& e) {
  return (static_cast<std::uint64_t>(e.original_network_id) << 16) | e.transport_stream_id;
}
std::uint64_t service_key(const EventEntry& e) { return (network_key(e) << 16) | e.service_id; }

std::uint64_t mix(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return key;
}

// Services and networks are at most one per channel row. One service has
// days of at most two calendar years (the year is read at every event),
// fewer than its block of day slots.
constexpr int kServiceTableBits = 13;
constexpr std::size_t kMaxServices = 2048;

}  // namespace

GroupSizes::Table::Table(int bits)
    : mask_((std::size_t{1} << bits) - 1), slots_(static_cast<Slot*>(std::calloc(mask_ + 1, sizeof(Slot)))) {
  if (!slots_) throw std::bad_alloc();
}

std::size_t GroupSizes::Table::index_of(std::uint64_t key) const {
  std::size_t i = static_cast<std::size_t>(mix(key)) & mask_;
  while (slots_[i].size != 0 && slots_[i].key != key) i = (i + 1) & mask_;
  return i;
}

GroupSizes::Slot& GroupSizes::Table::add(std::uint64_t key, std::int32_t bytes, bool* is_new) {
  Slot& slot = slots_[index_of(key)];
  *is_new = slot.size == 0;
  slot.key = key;
  slot.size += bytes;
  return slot;
}

GroupSizes::GroupSizes()
    : networks_(kServiceTableBits),
      services_(kServiceTableBits),
      day_blocks_(static_cast<DaySlot*>(std::calloc(kMaxServices * kDaySlots, sizeof(DaySlot)))),
      days_per_service_(new std::int32_t[kMaxServices]()) {
  if (!day_blocks_) throw std::bad_alloc();
}

GroupSizes::DaySlot& GroupSizes::day_slot(std::int32_t service_number, std::uint16_t day) const {
  DaySlot* block = day_blocks_.get() + static_cast<std::size_t>(service_number) * kDaySlots;
  std::size_t i = day % kDaySlots;
  while (block[i].size != 0 && block[i].day != day) i = (i + 1) % kDaySlots;
  return block[i];
}

std::int32_t GroupSizes::index_size(std::int32_t event_count) const {
  return kImageHeaderSize + kNetworkHeaderSize * network_count_ + kServiceHeaderSize * service_count_ +
         kDayHeaderSize * day_count_ + kIndexEventSize * event_count + kEndMarkerSize;
}

bool GroupSizes::fits(const EventEntry* events, std::int32_t count, std::uint16_t* day_scratch) const {
  if (count == 0) return true;
  const Slot& service = services_.find(service_key(events[0]));
  for (std::int32_t i = 0; i < count; ++i) day_scratch[i] = events[i].day_number;
  std::sort(day_scratch, day_scratch + count);

  std::int32_t new_days = 0;
  for (std::int32_t i = 0; i < count;) {
    std::int32_t j = i;
    while (j < count && day_scratch[j] == day_scratch[i]) ++j;
    std::int32_t day_body = service.size == 0 ? 0 : day_slot(service.number, day_scratch[i]).size;
    if (day_body == 0) ++new_days;
    if (day_body + kIndexEventSize * (j - i) > kMaxGroupBody) return false;
    i = j;
  }
  // More days than a block holds would need a clock running through
  // several years during one conversion; such events are refused.
  std::int32_t stored_days = service.size == 0 ? 0 : days_per_service_[service.number];
  if (stored_days + new_days >= static_cast<std::int32_t>(kDaySlots)) return false;
  std::int32_t added = kDayHeaderSize * new_days + kIndexEventSize * count;
  if (service.size + added > kMaxGroupBody) return false;
  std::int32_t network_body = networks_.find(network_key(events[0])).size;
  return network_body + added + (service.size == 0 ? kServiceHeaderSize : 0) <= kMaxGroupBody;
}

void GroupSizes::add(const EventEntry* events, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const EventEntry& e = events[i];
    bool new_service = false, new_day = false, new_network = false;
    Slot& service = services_.add(service_key(e), kIndexEventSize, &new_service);
    if (new_service) service.number = service_count_++;
    DaySlot& day = day_slot(service.number, e.day_number);
    new_day = day.size == 0;
    day.day = e.day_number;
    day.size += kIndexEventSize;
    std::int32_t header_bytes = 0;
    if (new_day) {
      ++day_count_;
      ++days_per_service_[service.number];
      header_bytes = kDayHeaderSize;
      service.size += kDayHeaderSize;
    }
    if (new_service) header_bytes += kServiceHeaderSize;
    networks_.add(network_key(e), kIndexEventSize + header_bytes, &new_network);
    if (new_network) ++network_count_;
  }
}

}  // namespace korvan
