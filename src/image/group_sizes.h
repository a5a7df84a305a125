#pragma once
// Keeps, while events are stored, the number of network, service and day
// groups of the index and the body size of each group. That gives the exact
// index size at any moment without sorting, and lets the commit refuse
// events that would make a group body longer than its 16-bit word count.

#include <cstdint>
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
  // Counts in events of one service, as fits() takes them.
  void add(const EventEntry* events, std::int32_t count);

 private:
  // Open-addressing table from a key (packed ids, or a day) to a body size
  // (and, for services, a small number of their own). A size of 0 marks a
  // free slot: a stored group's body is never empty. It starts empty and
  // doubles whenever it would become more than half full, so a run holds
  // only the slots its groups need.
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
    // Number of keys stored.
    std::int32_t count() const { return static_cast<std::int32_t>(used_); }

   private:
    std::size_t index_of(std::uint64_t key) const;
    void grow();
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
  };

  // One service has days of at most two calendar years (the year is read
  // at every event); more would need a clock running through several years
  // during one conversion, and such events are refused.
  static constexpr std::int32_t kMaxServiceDays = 1023;

  Table networks_;
  Table services_;  // number: the service's dense index
  std::vector<Table> service_days_;  // by service number: its days
  std::int32_t network_count_ = 0;
  std::int32_t service_count_ = 0;
  std::int32_t day_count_ = 0;
};

}  // namespace korvan
