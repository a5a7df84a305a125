#include "guide/repeat_index.h"

#include <algorithm>

namespace korvan {
namespace {

constexpr std::size_t kFirstSlots = 256;

std::uint32_t hash_key(const TitleKey& key) {
  std::uint32_t h = 2166136261u;
  auto step = [&h](std::uint8_t byte) { h = (h ^ byte) * 16777619u; };
  step(key.genre);
  step(key.duration_hours);
  step(key.duration_minutes);
  for (char c : key.title) step(static_cast<std::uint8_t>(c));
  step(0);
  for (char c : key.subtitle) step(static_cast<std::uint8_t>(c));
  return h;
}

}  // namespace

std::int32_t RepeatIndex::find(const TitleKey& key, const std::uint8_t* pool) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  std::uint32_t h = hash_key(key);
  for (std::size_t i = h & mask; slots_[i].offset_plus_one != 0; i = (i + 1) & mask) {
    std::int32_t offset = slots_[i].offset_plus_one - 1;
    if (slots_[i].hash == h && title_record_matches(pool + offset, key)) return offset;
  }
  return -1;
}

void RepeatIndex::grow() {
  std::vector<Slot> old(std::max(kFirstSlots, 2 * slots_.size()), Slot{0, 0});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.offset_plus_one == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].offset_plus_one != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void RepeatIndex::insert(const TitleKey& key, std::int32_t offset) {
  if (2 * (used_ + 1) > slots_.size()) grow();
  ++used_;
  const std::size_t mask = slots_.size() - 1;
  std::uint32_t h = hash_key(key);
  std::size_t i = h & mask;
  while (slots_[i].offset_plus_one != 0) i = (i + 1) & mask;
  slots_[i] = Slot{offset + 1, h};
}

}  // namespace korvan
