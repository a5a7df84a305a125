/*
 * Finds stored title records by hashing a key to 32 bits and probing an open-addressed table of
 * offsets into the caller's pool. The same hash serves find and, after a miss, the insert that
 * notes the newly stored record. Slots hold no texts, so equal hashes are settled by comparing the
 * record in the pool. Entries are never removed, which is why a probe may stop at the first free
 * slot.
 */
#include "guide/repeat_index.h"

#include <algorithm>
#include <cstring>

namespace korvan {
namespace {

// A power of two, and doubling keeps it one, so that the size less one can serve as a mask.
constexpr std::size_t kFirstSlots = 256;

std::uint64_t step(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * 0x9E3779B97F4A7C15u;
  return h ^ (h >> 29);
}

// The text eight bytes at a time.
std::uint64_t step_text(std::uint64_t h, std::string_view text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    h = step(h, word);
  }
  if (at < text.size()) {
    std::uint64_t word = 0;
    // Gathered from the last byte to the first, so the earliest ends up lowest: "abc" gives
    // 0x636261.
    for (std::size_t i = text.size(); i > at; --i) word = (word << 8) | static_cast<unsigned char>(text[i - 1]);
    h = step(h, word);
  }
  return h;
}

}  // namespace

std::uint32_t RepeatIndex::hash(const TitleKey& key) {
  // The lengths of both texts come first, so that no two keys give the same
  // words.
  std::uint64_t h = step(0, key.genre | (std::uint64_t{key.duration_hours} << 8) |
                                (std::uint64_t{key.duration_minutes} << 16) | (std::uint64_t{key.title.size()} << 24) |
                                (std::uint64_t{key.subtitle.size()} << 44));
  h = step_text(step_text(h, key.title), key.subtitle);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

std::int32_t RepeatIndex::find(const TitleKey& key, std::uint32_t h, const std::uint8_t* pool) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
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

void RepeatIndex::insert(std::uint32_t h, std::int32_t offset) {
  // The 129th entry doubles 256 slots, as 2 * 129 is above 256. Some slot thus stays free, without
  // which a probe for an absent key would never end.
  if (2 * (used_ + 1) > slots_.size()) grow();
  ++used_;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = h & mask;
  while (slots_[i].offset_plus_one != 0) i = (i + 1) & mask;
  slots_[i] = Slot{offset + 1, h};
}

}  // namespace korvan
