#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "common/store_memory.h"

namespace korvan {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The mapping of the last store memory released, kept for the next one:
// conversions that follow each other (tests, fuzzing) take it instead of
// mapping fresh memory and faulting its pages in again. The mapping's size
// is written in its first bytes. The kernel frees a parked block at exit.
std::atomic<void*> parked{nullptr};

std::size_t size_written_in(void* mapping) {
  std::size_t size;
  std::memcpy(&size, mapping, sizeof size);
  return size;
}

}  // namespace

StoreMemory::StoreMemory(std::size_t bytes) {
  // Room to start the block on a huge-page boundary.
  const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  mapping_size_ = size + kHugePage;
  mapping_ = parked.exchange(nullptr);
  if (mapping_ != nullptr && size_written_in(mapping_) != mapping_size_) {
    munmap(mapping_, size_written_in(mapping_));
    mapping_ = nullptr;
  }
  if (mapping_ == nullptr) {
    mapping_ = mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) throw std::bad_alloc();
  }
  auto start = (reinterpret_cast<std::uintptr_t>(mapping_) + kHugePage - 1) / kHugePage * kHugePage;
  data_ = reinterpret_cast<void*>(start);
  size_ = size;
}

void StoreMemory::prefer_huge_pages() {
#if defined(MADV_HUGEPAGE)
  madvise(data_, size_, MADV_HUGEPAGE);
#endif
}

StoreMemory::~StoreMemory() {
  std::memcpy(mapping_, &mapping_size_, sizeof mapping_size_);
  void* empty = nullptr;
  if (!parked.compare_exchange_strong(empty, mapping_)) munmap(mapping_, mapping_size_);
}

}  // namespace korvan
