#include "guide/repeat_index.h"

#include <algorithm>

#include "image/epg_stores.h"

namespace korvan {
namespace {

// The title pool holds at most TITLE_INDEX_CAPACITY / 4 records (the
// smallest record is four bytes); twice that keeps the table sparse.
constexpr int kTableBits = 18;
static_assert((1 << kTableBits) >= 2 * (TITLE_INDEX_CAPACITY / 4));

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
      offsets_(new std::int32_t[mask_ + 1]),
      hashes_(new std::uint32_t[mask_ + 1]()) {
  std::fill(offsets_.get(), offsets_.get() + mask_ + 1, -1);
}

std::int32_t RepeatIndex::find(const TitleKey& key, const std::uint8_t* pool) const {
  std::uint32_t h = hash_key(key);
  for (std::size_t i = h & mask_; offsets_[i] >= 0; i = (i + 1) & mask_) {
    if (hashes_[i] == h && title_record_matches(pool + offsets_[i], key)) return offsets_[i];
  }
  return -1;
}

void RepeatIndex::insert(const TitleKey& key, std::int32_t offset) {
  std::uint32_t h = hash_key(key);
  std::size_t i = h & mask_;
  while (offsets_[i] >= 0) i = (i + 1) & mask_;
  offsets_[i] = offset;
  hashes_[i] = h;
}

}  // namespace korvan
