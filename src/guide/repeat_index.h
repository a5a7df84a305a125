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
  // The hash of a key, taken once for its search and its insertion.
  static std::uint32_t hash(const TitleKey& key);
  // Offset of the record in `pool` that holds `key` (of hash `hash`), or -1.
  std::int32_t find(const TitleKey& key, std::uint32_t hash, const std::uint8_t* pool) const;
  // Notes the record just stored at `offset`, of a key with hash `hash`.
  void insert(std::uint32_t hash, std::int32_t offset);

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
