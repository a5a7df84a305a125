#pragma once
// Memory for the large fixed stores of a conversion: one block, committed
// only where it is touched. Its bytes are zero or whatever an earlier
// conversion left (a released block is kept for the next): the stores write
// every byte before they read it. A run that will fill
// much of it can ask for huge pages (Linux), so that filling the stores
// costs a handful of page faults instead of thousands; a small run keeps
// small pages and clears only the few it touches.

#include <cstddef>

namespace korvan {

class StoreMemory {
 public:
  explicit StoreMemory(std::size_t bytes);
  ~StoreMemory();
  StoreMemory(const StoreMemory&) = delete;
  StoreMemory& operator=(const StoreMemory&) = delete;

  // Aligned to at least 64 bytes.
  void* data() const { return data_; }

  // Advice only: where the system has no huge pages, nothing changes. Takes
  // effect for the parts of the block not yet touched.
  void prefer_huge_pages();

 private:
  void* mapping_ = nullptr;
  std::size_t mapping_size_ = 0;
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace korvan
