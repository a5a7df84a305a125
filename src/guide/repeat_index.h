#pragma once
// Finds the stored title record with the same genre, duration, title and
// subtitle as a new programme in constant time: a hash table over the
// records in the title pool. Stored records have distinct keys, so the
// match is unique.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "image/records.h"

namespace korvan {

class RepeatIndex {
 public:
  RepeatIndex();
  // Offset of the record in `pool` that holds `key`, or -1.
  std::int32_t find(const TitleKey& key, const std::uint8_t* pool) const;
  // Notes the record just stored at `offset`.
  void insert(const TitleKey& key, std::int32_t offset);

 private:
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  struct Slot {
    std::int32_t offset_plus_one;  // 0: free
    std::uint32_t hash;
  };
  std::size_t mask_;
  std::unique_ptr<Slot[], Free> slots_;  // zeroed lazily by calloc
};

}  // namespace korvan
