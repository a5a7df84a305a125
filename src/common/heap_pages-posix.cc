#include "common/heap_pages.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace korvan {

void prefer_huge_heap_pages(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  static bool advised = false;  // the heap is the process's: once is enough
  if (advised) return;
  advised = true;
  // From now on the heap grows by at least `bytes` each time it grows.
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  // Small blocks (below where the library maps blocks of their own) are
  // taken until the heap has grown; freed, they fall back to its top.
  constexpr std::size_t kProbe = 64 * 1024;
  char* const before = static_cast<char*>(sbrk(0));
  std::vector<void*> probes;
  probes.reserve(64);
  while (probes.size() < 64 && static_cast<char*>(sbrk(0)) == before) {
    void* block = std::malloc(kProbe);
    if (block == nullptr) break;
    probes.push_back(block);
  }
  for (void* block : probes) std::free(block);
  // Freeing may give a little of the top back: advise what stays.
  char* const after = static_cast<char*>(sbrk(0));
  if (after <= before) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<std::uintptr_t>(before) + page - 1) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(after) / page * page;
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)bytes;
#endif
}

}  // namespace korvan
