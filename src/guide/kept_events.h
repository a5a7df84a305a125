#pragma once
// The events of a stream's event information sections, one for each
// service and event id: the copy seen last, with its place in stream order,
// its start and duration, its channel row and its descriptor loop. The
// loops lie one after another in blocks of 64 KiB, which are never moved or
// cleared as more are added; a copy that is no longer than the one before
// takes its place, a longer one goes to the end, and the blocks are packed
// again when more than half of them is left behind. Seeing the same
// sections again and again (a recording holds every section many times)
// thus costs no memory per sighting.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/index_table.h"

namespace korvan {

class KeptEvents {
 public:
  struct Event {
    std::uint64_t key = 0;    // service << 16 | event id
    std::uint64_t order = 0;  // place in stream order of the copy kept
    std::int64_t start = 0;                    // instant (see eit_start_instant)
    std::array<std::uint8_t, 3> duration{};  // hh:mm:ss in BCD
    int row = 0;
    std::uint32_t loop_at = 0;  // block number and place in the block
    std::uint16_t loop_size = 0;
    std::uint16_t loop_room = 0;
  };

  // The event kept for `key`; a new one, with only its key set, when there
  // is none.
  Event& find_or_add(std::uint64_t key);
  // The event kept for `key`, or nullptr.
  const Event* find(std::uint64_t key) const;
  // Keeps `loop` as `event`'s descriptor loop (at most 4095 bytes); false
  // when it is the loop kept already, byte for byte.
  bool set_loop(Event& event, std::span<const std::uint8_t> loop);
  // Where `event` stands in events(): events are only ever added at the end.
  std::size_t index_of(const Event& event) const { return static_cast<std::size_t>(&event - events_.data()); }
  std::span<const std::uint8_t> loop_of(const Event& event) const {
    // An empty loop may have no block at all.
    if (event.loop_size == 0) return {};
    return {bytes_at(event.loop_at), event.loop_size};
  }
  std::vector<Event>& events() { return events_; }
  bool empty() const { return events_.empty(); }
  void clear();

 private:
  static constexpr int kBlockBits = 16;
  static constexpr std::uint32_t kBlockBytes = std::uint32_t{1} << kBlockBits;
  using Block = std::unique_ptr<std::uint8_t[]>;

  static std::uint32_t hash_of(std::uint64_t key);
  std::uint8_t* bytes_at(std::uint32_t at) const { return blocks_[at >> kBlockBits].get() + (at & (kBlockBytes - 1)); }
  // Room for `size` bytes at the end of the last block or in a new one.
  std::uint32_t room_for(std::uint32_t size);
  void pack();

  std::vector<Event> events_;
  IndexTable index_;
  std::vector<Block> blocks_;
  std::uint32_t used_in_last_ = 0;  // bytes of the last block given out
  std::size_t live_ = 0;           // bytes of the blocks that events use
};

}  // namespace korvan
