#pragma once
// Advice for the C library's heap before a run that will hold much of it
// (a large listing's programmes and texts until the whole listing is read):
// the heap is made to grow in one step of `bytes` and that step is asked to
// be backed by huge pages (Linux), so that filling it costs a handful of
// page faults instead of thousands. Advice only: where the system or the C
// library offers no such thing, nothing changes; the allocations that do
// not fit the step take small pages as before.

#include <cstddef>

namespace korvan {

void prefer_huge_heap_pages(std::size_t bytes);

}  // namespace korvan
