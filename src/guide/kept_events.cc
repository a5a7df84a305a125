#include "guide/kept_events.h"

#include <cstring>

namespace korvan {
namespace {

// Below this, a block of loops is not worth packing.
constexpr std::size_t kLeastPacked = std::size_t{1} << 20;

}  // namespace

std::uint32_t KeptEvents::hash_of(std::uint64_t key) {
  const std::uint64_t h = key * 0x9E3779B97F4A7C15u;
  return static_cast<std::uint32_t>(h >> 32);
}

KeptEvents::Event& KeptEvents::find_or_add(std::uint64_t key) {
  const auto index = static_cast<std::uint32_t>(events_.size());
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

void KeptEvents::set_loop(Event& event, std::span<const std::uint8_t> loop) {
  live_ = live_ - event.loop_size + loop.size();
  if (loop.size() > event.loop_room) {
    event.loop_at = static_cast<std::uint32_t>(loops_.size());
    event.loop_room = static_cast<std::uint16_t>(loop.size());
    loops_.resize(loops_.size() + loop.size());
  }
  event.loop_size = static_cast<std::uint16_t>(loop.size());
  if (!loop.empty()) std::memcpy(loops_.data() + event.loop_at, loop.data(), loop.size());
  if (live_ * 2 < loops_.size() && loops_.size() >= kLeastPacked) pack();
}

void KeptEvents::pack() {
  std::vector<std::uint8_t> packed;
  packed.reserve(live_);
  for (Event& event : events_) {
    const auto at = static_cast<std::uint32_t>(packed.size());
    packed.insert(packed.end(), loops_.begin() + event.loop_at, loops_.begin() + event.loop_at + event.loop_size);
    event.loop_at = at;
    event.loop_room = event.loop_size;
  }
  loops_.swap(packed);
}

void KeptEvents::clear() {
  // The memory goes too: the events are done with once handed over.
  events_ = {};
  index_ = IndexTable();
  loops_ = {};
  live_ = 0;
}

}  // namespace korvan
