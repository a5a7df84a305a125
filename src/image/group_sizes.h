#pragma once
// Keeps, while events are stored, the number of network, service and day
// groups of the index and the body size of each group. That gives the exact
// index size at any moment without sorting, and lets the commit refuse
// events that would make a group body longer than its 16-bit word count.

#include <cstdint>
#include <memory>
#include <vector>

#include "image/epg_stores.h"

namespace korvan {

// The most bytes one group body may hold: 65535 words.
inline constexpr std::int32_t kMaxGroupBody = 131070;

class GroupSizes {
 public:

  // Size of the index block of the events added so far.
  std::int32_t index_size(std::int32_t event_count) const;

  // Whether `count` more events of one service (all with the network and
  // service ids of events[0], on any days) keep every group body within
  // kMaxGroupBody. `day_scratch` has room for `count` values.
  bool fits(const EventEntry* events, std::int32_t count, std::uint16_t* day_scratch) const;
  // Counts the events in.
  void add(const EventEntry* events, std::int32_t count);

 private:
  // Open-addressing table from a packed key to a body size (and, for
  // services, a small number of their own). A size of 0 marks a free slot:
  // a stored group's body is never empty. It starts empty and doubles
  // whenever it would become more than half full, so a run holds only the
  // slots its groups need.
  struct Slot {
    std::uint64_t key;
    std::int32_t size;
    std::int32_t number;
  };
  class Table {
   public:
    // The key's slot, or a free one (size 0) when the key is not stored.
    const Slot& find(std::uint64_t key) const;
    // Adds to a key's size, inserting it if needed; returns its slot,
    // valid until the next add.
    Slot& add(std::uint64_t key, std::int32_t bytes, bool* is_new);

   private:
    std::size_t index_of(std::uint64_t key) const;
    void grow();
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
  };

  // Day groups per service: a block of slots for each service (by its
  // dense number), made when the service gets its first event; a day at
  // slot day % kDaySlots onward.
  struct DaySlot {
    std::uint16_t day;
    std::int32_t size;  // 0: free
  };
  // One service has days of at most two calendar years (the year is read
  // at every event), fewer than its block holds.
  static constexpr std::size_t kDaySlots = 1024;
  DaySlot& day_slot(std::int32_t service_number, std::uint16_t day) const;

  Table networks_;
  Table services_;  // number: the service's dense index
  std::vector<std::unique_ptr<DaySlot[]>> day_blocks_;
  // Days stored per service; a block always keeps a free slot, so every
  // search in it ends.
  std::vector<std::int32_t> days_per_service_;
  std::int32_t network_count_ = 0;
  std::int32_t service_count_ = 0;
  std::int32_t day_count_ = 0;
};

}  // namespace korvan
