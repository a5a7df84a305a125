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
  // Open-addressing table from a key to a value that is never 0 once
  // stored (0 marks a free slot). It starts empty and doubles whenever it
  // would become more than half full, so a run holds only the slots its
  // groups need. `first_slot` places a key.
  template <typename Key, std::size_t (*first_slot)(Key)>
  class Table {
   public:
    // The key's value, 0 when it is not stored.
    std::int32_t value(Key key) const;
    // The key's value, stored as 0 when it is new (the caller then makes it
    // non-zero); valid until the next call.
    std::int32_t& value(Key key, bool* is_new);
    // Number of keys stored.
    std::int32_t count() const { return used_; }

   private:
    struct Slot {
      Key key;
      std::int32_t value;
    };
    std::size_t index_of(Key key) const;
    void grow();
    std::vector<Slot> slots_;
    std::int32_t used_ = 0;
  };
  // Packed ids spread over the slots by their mixed bits.
  static std::size_t mixed(std::uint64_t key);
  // A service's days lie close together, so a day's low bits place it:
  // days in a row take slots in a row.
  static std::size_t itself(std::uint16_t day) { return day; }
  // Packed ids to their dense number plus one.
  using Numbers = Table<std::uint64_t, &GroupSizes::mixed>;
  // The days of one service to their body sizes.
  using Days = Table<std::uint16_t, &GroupSizes::itself>;
  // The key's number, the next one when it is new.
  static std::int32_t number_of(Numbers& numbers, std::uint64_t key, bool* is_new);
  struct Service {
    std::int32_t body = 0;
    std::int32_t network = 0;
    Days days;
  };

  // One service has days of at most two calendar years (the year is read
  // at every event); more would need a clock running through several years
  // during one conversion, and such events are refused.
  static constexpr std::int32_t kMaxServiceDays = 1023;

  // The number of the service of `e`, -1 when it has no events yet. The
  // events of a programme are of one service, and fits() and add() ask for
  // the same one, so the last answer is kept.
  std::int32_t service_number(const EventEntry& e) const;

  Numbers network_numbers_;
  Numbers service_numbers_;
  std::vector<std::int32_t> network_bodies_;  // by network number
  std::vector<Service> services_;             // by service number
  mutable std::uint64_t last_service_key_ = ~std::uint64_t{0};
  mutable std::int32_t last_service_ = -1;
  std::int32_t day_count_ = 0;
};

}  // namespace korvan
