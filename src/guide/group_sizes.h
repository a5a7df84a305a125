#pragma once
// Keeps, while events are stored, the number of network, service and day
// groups of the index and the body size of each group. That gives the exact
// index size at any moment without sorting, and lets the commit refuse
// events that would make a group body longer than its 16-bit word count.

#include <cstdint>
#include <memory>

#include "image/epg_stores.h"

namespace korvan {

// The most bytes one group body may hold: 65535 words.
inline constexpr std::int32_t kMaxGroupBody = 131070;

class GroupSizes {
 public:
  GroupSizes();

  // Size of the index block of the events added so far.
  std::int32_t index_size(std::int32_t event_count) const;

  // Whether `count` more events of one service (all with the network and
  // service ids of events[0], on any days) keep every group body within
  // kMaxGroupBody. `day_scratch` has room for `count` values.
  bool fits(const EventEntry* events, std::int32_t count, std::uint16_t* day_scratch) const;
  // Counts the events in.
  void add(const EventEntry* events, std::int32_t count);

 private:
  // Open-addressing table from a packed key to a body size; a size of 0
  // marks a free slot (a stored group's body is never empty).
  class Table {
   public:
    explicit Table(int bits);
    std::int32_t get(std::uint64_t key) const;
    // Adds to a key's size, inserting it if needed; true when it was new.
    bool add(std::uint64_t key, std::int32_t bytes);

   private:
    std::size_t slot(std::uint64_t key) const;
    std::size_t mask_;
    std::unique_ptr<std::uint64_t[]> keys_;
    std::unique_ptr<std::int32_t[]> sizes_;
  };

  Table networks_;
  Table services_;
  Table days_;
  std::int32_t network_count_ = 0;
  std::int32_t service_count_ = 0;
  std::int32_t day_count_ = 0;
};

}  // namespace korvan
