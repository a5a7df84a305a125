#include "guide/repeat_index.h"

#include <new>

#include "image/epg_stores.h"

namespace korvan {
namespace {

// Every stored title record has an event: together at least ten bytes of
// the capacity (a four-byte record and a six-byte index event), so the
// table is at most 70% full.
constexpr int kTableBits = 16;
static_assert((1 << kTableBits) * 7 / 10 >= TITLE_INDEX_CAPACITY / 10);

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

RepeatIndex::RepeatIndex()
    : mask_((std::size_t{1} << kTableBits) - 1),
      slots_(static_cast<Slot*>(std::calloc(mask_ + 1, sizeof(Slot)))) {
  if (!slots_) throw std::bad_alloc();
}

std::int32_t RepeatIndex::find(const TitleKey& key, const std::uint8_t* pool) const {
  std::uint32_t h = hash_key(key);
  for (std::size_t i = h & mask_; slots_[i].offset_plus_one != 0; i = (i + 1) & mask_) {
    std::int32_t offset = slots_[i].offset_plus_one - 1;
    if (slots_[i].hash == h && title_record_matches(pool + offset, key)) return offset;
  }
  return -1;
}

void RepeatIndex::insert(const TitleKey& key, std::int32_t offset) {
  std::uint32_t h = hash_key(key);
  std::size_t i = h & mask_;
  while (slots_[i].offset_plus_one != 0) i = (i + 1) & mask_;
  slots_[i] = Slot{offset + 1, h};
}

}  // namespace korvan
