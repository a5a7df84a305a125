#include <windows.h>

#include <new>

#include "common/store_memory.h"

namespace korvan {

// Committed pages are zeroed and backed by memory when first touched.
StoreMemory::StoreMemory(std::size_t bytes) {
  mapping_ = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (mapping_ == nullptr) throw std::bad_alloc();
  mapping_size_ = bytes;
  data_ = mapping_;
}

StoreMemory::~StoreMemory() { VirtualFree(mapping_, 0, MEM_RELEASE); }

}  // namespace korvan
