#pragma once
// Finds the stored title record with the same genre, duration, title and
// subtitle as a new programme in constant time: a hash table over the
// records in the title pool. Stored records have distinct keys, so the
// match is unique.

#include <cstdint>
#include <vector>

#include "image/records.h"

namespace korvan {

class RepeatIndex {
 public:
  // Offset of the record in `pool` that holds `key`, or -1.
  std::int32_t find(const TitleKey& key, const std::uint8_t* pool) const;
  // Notes the record just stored at `offset`.
  void insert(const TitleKey& key, std::int32_t offset);

 private:
  struct Slot {
    std::int32_t offset_plus_one;  // 0: free
    std::uint32_t hash;
  };
  void grow();
  // Starts empty and doubles whenever it would become more than half full.
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace korvan
