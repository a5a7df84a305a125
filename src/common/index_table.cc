#include "common/index_table.h"

#include <algorithm>

namespace korvan {
namespace {

// Slots at first: the lists indexed hold thousands of entries.
constexpr std::size_t kFirstSlots = 8192;

}  // namespace

void IndexTable::grow() {
  std::vector<Slot> old(std::max<std::size_t>(kFirstSlots, slots_.size() * 2), Slot{0, kEmpty});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.index == kEmpty) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].index != kEmpty) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void IndexTable::clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{0, kEmpty});
  used_ = 0;
}

}  // namespace korvan
