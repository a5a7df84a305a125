#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "common/store_memory.h"

namespace korvan {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

StoreMemory::StoreMemory(std::size_t bytes) {
  // Room to start the block on a huge-page boundary.
  const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  mapping_size_ = size + kHugePage;
  mapping_ = mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) throw std::bad_alloc();
  auto start = (reinterpret_cast<std::uintptr_t>(mapping_) + kHugePage - 1) / kHugePage * kHugePage;
  data_ = reinterpret_cast<void*>(start);
  size_ = size;
}

void StoreMemory::prefer_huge_pages() {
#if defined(MADV_HUGEPAGE)
  madvise(data_, size_, MADV_HUGEPAGE);
#endif
}

StoreMemory::~StoreMemory() { munmap(mapping_, mapping_size_); }

}  // namespace korvan
