#pragma once
// The shape of the reports that list what the guides held most often
// (channels the table does not know, categories that gave no genre): the
// items with the highest counts, one line each behind the count, then how
// many more there are and what they count together.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace korvan {

// "1 Sendung", "2 Sendungen".
inline std::string programmes_text(long count) {
  return std::to_string(count) + (count == 1 ? " Sendung" : " Sendungen");
}

struct RankedLines {
  std::string lines;      // "%7ld  " and the item's line, for each listed
  std::size_t more = 0;   // items not listed
  long more_count = 0;    // what they count together
};

// The `listed` items of `items` (in the order first seen) with the highest
// `count_of`, ties in that order; `line_of` gives an item's line.
template <class Item, class CountOf, class LineOf>
RankedLines ranked_lines(const std::vector<Item>& items, std::size_t listed, CountOf count_of, LineOf line_of) {
  std::vector<const Item*> order;
  order.reserve(items.size());
  for (const Item& item : items) order.push_back(&item);
  std::stable_sort(order.begin(), order.end(),
                   [&](const Item* a, const Item* b) { return count_of(*a) > count_of(*b); });
  RankedLines ranked;
  listed = std::min(order.size(), listed);
  for (std::size_t i = 0; i < listed; ++i) {
    char count[24];
    std::snprintf(count, sizeof count, "%7ld  ", count_of(*order[i]));
    ranked.lines += count + line_of(*order[i]) + "\n";
  }
  ranked.more = order.size() - listed;
  for (std::size_t i = listed; i < order.size(); ++i) ranked.more_count += count_of(*order[i]);
  return ranked;
}

}  // namespace korvan
