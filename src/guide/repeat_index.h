#pragma once
// Finds the stored title record with the same genre, duration, title and
// subtitle as a new programme in constant time: a hash table over the
// records in the title pool. Stored records have distinct keys, so the
// match is unique.

#include <cstdint>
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
  std::size_t mask_;
  std::unique_ptr<std::int32_t[]> offsets_;  // -1: free
  std::unique_ptr<std::uint32_t[]> hashes_;
};

}  // namespace korvan
