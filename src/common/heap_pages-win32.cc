/*
 * Leaves the heap as it is: the advice has no effect here.
 */
#include "common/heap_pages.h"

namespace korvan {

void prefer_huge_heap_pages(std::size_t) {}

}  // namespace korvan
