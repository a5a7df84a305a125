#include "image/group_sizes.h"

#include <algorithm>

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

constexpr std::size_t kFirstTableSlots = 64;

}  // namespace

const GroupSizes::Slot& GroupSizes::Table::find(std::uint64_t key) const {
  static const Slot kFree{};
  return slots_.empty() ? kFree : slots_[index_of(key)];
}

std::size_t GroupSizes::Table::index_of(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(mix(key)) & mask;
  while (slots_[i].size != 0 && slots_[i].key != key) i = (i + 1) & mask;
  return i;
}

void GroupSizes::Table::grow() {
  std::vector<Slot> old(std::max(kFirstTableSlots, 2 * slots_.size()), Slot{});
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.size != 0) slots_[index_of(slot.key)] = slot;
  }
}

GroupSizes::Slot& GroupSizes::Table::add(std::uint64_t key, std::int32_t bytes, bool* is_new) {
  if (2 * (used_ + 1) > slots_.size()) grow();
  Slot& slot = slots_[index_of(key)];
  *is_new = slot.size == 0;
  if (*is_new) ++used_;
  slot.key = key;
  slot.size += bytes;
  return slot;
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
    std::int32_t day_body = service.size == 0 ? 0 : service_days_[service.number].find(day_scratch[i]).size;
    if (day_body == 0) ++new_days;
    if (day_body + kIndexEventSize * (j - i) > kMaxGroupBody) return false;
    i = j;
  }
  std::int32_t stored_days = service.size == 0 ? 0 : service_days_[service.number].count();
  if (stored_days + new_days > kMaxServiceDays) return false;
  std::int32_t added = kDayHeaderSize * new_days + kIndexEventSize * count;
  if (service.size + added > kMaxGroupBody) return false;
  std::int32_t network_body = networks_.find(network_key(events[0])).size;
  return network_body + added + (service.size == 0 ? kServiceHeaderSize : 0) <= kMaxGroupBody;
}

void GroupSizes::add(const EventEntry* events, std::int32_t count) {
  if (count == 0) return;
  // The service's days take the events; then the service's body and its
  // network's body grow by them and by the headers of the new days (and of
  // the service, when it is new).
  const std::uint64_t key = service_key(events[0]);
  const Slot& stored = services_.find(key);
  std::int32_t number = stored.number;
  if (stored.size == 0) {
    number = static_cast<std::int32_t>(service_days_.size());
    service_days_.emplace_back();
  }
  Table& days = service_days_[static_cast<std::size_t>(number)];
  std::int32_t new_days = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    bool new_day = false;
    days.add(events[i].day_number, kIndexEventSize, &new_day);
    if (new_day) ++new_days;
  }
  day_count_ += new_days;
  const std::int32_t body = kIndexEventSize * count + kDayHeaderSize * new_days;
  bool new_service = false, new_network = false;
  services_.add(key, body, &new_service).number = number;
  if (new_service) ++service_count_;
  networks_.add(network_key(events[0]), body + (new_service ? kServiceHeaderSize : 0), &new_network);
  if (new_network) ++network_count_;
}

}  // namespace korvan
