#include "guide/categories_without_genre.h"

#include <algorithm>
#include <cstdio>

#include "common/shown_input.h"

namespace korvan {
namespace {

std::string programmes_text(long count) {
  return std::to_string(count) + (count == 1 ? " Sendung" : " Sendungen");
}

}  // namespace

void CategoriesWithoutGenre::add_programme(const std::vector<std::string>& categories) {
  for (const std::string& text : categories) {
    const auto found = index_by_text_.find(text);
    if (found != index_by_text_.end()) {
      ++categories_[found->second].programmes;
    } else if (categories_.size() < kMostCategoriesCounted) {
      index_by_text_.emplace(text, categories_.size());
      categories_.push_back(Category{text, 1});
    } else {
      ++uncounted_programmes_;
    }
  }
}

void CategoriesWithoutGenre::clear() {
  categories_.clear();
  index_by_text_.clear();
  uncounted_programmes_ = 0;
}

std::string CategoriesWithoutGenre::report() const {
  if (empty()) return {};
  std::vector<const Category*> order;
  order.reserve(categories_.size());
  for (const Category& category : categories_) order.push_back(&category);
  std::stable_sort(order.begin(), order.end(),
                   [](const Category* a, const Category* b) { return a->programmes > b->programmes; });
  std::string text =
      "XMLTV: Kategorien, die kein Genre ergaben (vorn die Zahl der Sendungen); eine Zeile Wort,Genre in "
      "genre.txt gibt ihnen eines:\n";
  const std::size_t listed = std::min(order.size(), kListedCategories);
  for (std::size_t i = 0; i < listed; ++i) {
    char count[24];
    std::snprintf(count, sizeof count, "%7ld  ", order[i]->programmes);
    text += count + shown_input(order[i]->text) + "\n";
  }
  long rest = uncounted_programmes_;
  for (std::size_t i = listed; i < order.size(); ++i) rest += order[i]->programmes;
  if (rest > 0) {
    const std::size_t more = order.size() - listed;
    // Beyond the categories counted one by one, their number is not known.
    const std::string categories = uncounted_programmes_ > 0 ? "weitere Kategorien"
                                   : more == 1                ? "1 weitere Kategorie"
                                                              : std::to_string(more) + " weitere Kategorien";
    text += "und " + categories + " mit " + programmes_text(rest) + "\n";
  }
  return text;
}

}  // namespace korvan
