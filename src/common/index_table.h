#pragma once
// Entries of a list found by a hash of a key and a test of equality: open
// addressing over their indexes in the list, no memory per entry. The list
// is the caller's; the table holds only the indexes and their hashes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvan {

class IndexTable {
 public:
  // The slot of the entry that `same(entry, index)` finds equal to entry
  // `index`, or else a new slot for `index`; `added` tells which. The slot
  // may be rewritten to point at another entry of the same key.
  template <class Same>
  std::uint32_t& find_or_add(std::uint32_t index, std::uint32_t hash, const Same& same, bool* added);
  // The entry with this hash that `matches(entry)`, or kNone.
  template <class Matches>
  std::uint32_t find(std::uint32_t hash, const Matches& matches) const;
  static constexpr std::uint32_t kNone = UINT32_MAX;
  void clear();

 private:
  struct Slot {
    std::uint32_t hash;
    std::uint32_t index;  // kEmpty: none
  };
  static constexpr std::uint32_t kEmpty = kNone;
  void grow();
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

template <class Same>
std::uint32_t& IndexTable::find_or_add(std::uint32_t index, std::uint32_t hash, const Same& same, bool* added) {
  if ((used_ + 1) * 2 > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.index == kEmpty) {
      slot = Slot{hash, index};
      ++used_;
      *added = true;
      return slot.index;
    }
    if (slot.hash == hash && same(slot.index, index)) {
      *added = false;
      return slot.index;
    }
  }
}

template <class Matches>
std::uint32_t IndexTable::find(std::uint32_t hash, const Matches& matches) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.index == kEmpty) return kNone;
    if (slot.hash == hash && matches(slot.index)) return slot.index;
  }
}

}  // namespace korvan
