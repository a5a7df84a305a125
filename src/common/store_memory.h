#pragma once
// Memory for the large fixed stores of a conversion: one block, zeroed by
// the system and committed only where it is touched. On Linux the block is
// offered huge pages, so that filling the stores costs a handful of page
// faults instead of thousands.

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

 private:
  void* mapping_ = nullptr;
  std::size_t mapping_size_ = 0;
  void* data_ = nullptr;
};

}  // namespace korvan
