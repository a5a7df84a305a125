/*
 * Keeps one event per key in a growing vector, finds it through a hash index of vector positions,
 * and puts the descriptor loops into separate blocks. A caller gets its event from find_or_add()
 * and passes it to set_loop(), which may pack the blocks. A reference to an event therefore holds
 * only until the next find_or_add(), and a view of a loop only until the next set_loop().
 */
#include "guide/kept_events.h"

#include <cstring>

namespace korvan {
namespace {

// Below this many blocks of loops, packing is not worth it.
constexpr std::size_t kLeastPackedBlocks = 16;

}  // namespace

std::uint32_t KeptEvents::hash_of(std::uint64_t key) {
  // The upper half of the product depends on all key bits; the lower half would ignore those above
  // bit 31.
  const std::uint64_t h = key * 0x9E3779B97F4A7C15u;
  return static_cast<std::uint32_t>(h >> 32);
}

KeptEvents::Event& KeptEvents::find_or_add(std::uint64_t key) {
  const auto index = static_cast<std::uint32_t>(events_.size());
  // The index compares by position, so the candidate must be in the vector first; it is taken off
  // again when its key is known.
  events_.push_back(Event{});
  events_.back().key = key;
  bool added = false;
  const std::uint32_t found = index_.find_or_add(
      index, hash_of(key), [this](std::uint32_t a, std::uint32_t b) { return events_[a].key == events_[b].key; },
      &added);
  if (!added) events_.pop_back();
  return events_[found];
}

const KeptEvents::Event* KeptEvents::find(std::uint64_t key) const {
  const std::uint32_t found = index_.find(hash_of(key), [&](std::uint32_t i) { return events_[i].key == key; });
  return found == IndexTable::kNone ? nullptr : &events_[found];
}

bool KeptEvents::set_loop(Event& event, std::span<const std::uint8_t> loop) {
  const auto size = static_cast<std::uint16_t>(loop.size());
  // A recording repeats its sections many times over, mostly unchanged.
  if (size == event.loop_size && (size == 0 || std::memcmp(bytes_at(event.loop_at), loop.data(), size) == 0)) {
    return false;
  }
  live_ = live_ - event.loop_size + loop.size();
  // Room, not size, decides: a loop cut from 300 to 100 bytes can grow back to 300 in place.
  if (size > event.loop_room) {
    event.loop_at = room_for(size);
    event.loop_room = size;
  }
  event.loop_size = size;
  if (size != 0) std::memcpy(bytes_at(event.loop_at), loop.data(), size);
  const std::size_t given_out = blocks_.size() * std::size_t{kBlockBytes};
  // Comes after the copy, since pack() moves the bytes found at loop_at. With 20 blocks (1,310,720
  // bytes) it runs once fewer than 655,360 are live.
  if (live_ * 2 < given_out && blocks_.size() >= kLeastPackedBlocks) pack();
  return true;
}

std::uint32_t KeptEvents::room_for(std::uint32_t size) {
  // A loop lies within one block, so the rest of a block too short for it stays unused.
  if (blocks_.empty() || used_in_last_ + size > kBlockBytes) {
    // Not cleared: every byte is written before it is read.
    blocks_.push_back(Block(new std::uint8_t[kBlockBytes]));
    used_in_last_ = 0;
  }
  const auto at = static_cast<std::uint32_t>((blocks_.size() - 1) << kBlockBits | used_in_last_);
  used_in_last_ += size;
  return at;
}

void KeptEvents::pack() {
  std::vector<Block> old;
  // The old blocks live on in `old` until the loops are copied out.
  old.swap(blocks_);
  used_in_last_ = 0;
  for (Event& event : events_) {
    event.loop_room = event.loop_size;
    if (event.loop_size == 0) continue;
    const std::uint8_t* from = old[event.loop_at >> kBlockBits].get() + (event.loop_at & (kBlockBytes - 1));
    event.loop_at = room_for(event.loop_size);
    std::memcpy(bytes_at(event.loop_at), from, event.loop_size);
  }
}

void KeptEvents::clear() {
  // The memory goes too: the events are done with once handed over.
  events_ = std::vector<Event>();
  index_ = IndexTable();
  blocks_ = std::vector<Block>();
  used_in_last_ = 0;
  live_ = 0;
}

}  // namespace korvan
