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
  size_ = bytes;
}

StoreMemory::~StoreMemory() { VirtualFree(mapping_, 0, MEM_RELEASE); }

// Large pages need a privilege that a user rarely holds: small pages stay.
void StoreMemory::prefer_huge_pages() {}

}  // namespace korvan
