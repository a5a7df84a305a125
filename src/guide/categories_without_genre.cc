/*
 * Counts programmes per category text and turns the counts into a ranked report. The vector holds
 * the counts in the order first seen, and the map leads from a text to its position there. Once
 * the vector is full, new texts only raise a common counter, which the report adds to its closing
 * line.
 */
#include "guide/categories_without_genre.h"

#include "common/shown_input.h"
#include "guide/ranked_counts.h"

namespace korvan {

void CategoriesWithoutGenre::add_programme(const std::vector<std::string>& categories) {
  for (const std::string& text : categories) {
    const auto found = index_by_text_.find(text);
    if (found != index_by_text_.end()) {
      ++categories_[found->second].programmes;
    } else if (categories_.size() < kMostCategoriesCounted) {
      // The size before push_back is the position the new entry will get, so the index must be
      // filled first.
      index_by_text_.emplace(text, categories_.size());
      categories_.push_back(Category{text, 1});
    } else {
      ++uncounted_programmes_;
    }
  }
}

// The index holds positions in the vector, so both must be emptied together.
void CategoriesWithoutGenre::clear() {
  categories_.clear();
  index_by_text_.clear();
  uncounted_programmes_ = 0;
}

std::string CategoriesWithoutGenre::report() const {
  if (empty()) return {};
  std::string text =
      "XMLTV: Kategorien, die kein Genre ergaben (vorn die Zahl der Sendungen); eine Zeile Wort,Genre in "
      "genre.txt gibt ihnen eines:\n";
  const RankedLines ranked = ranked_lines(
      categories_, kListedCategories, [](const Category& category) { return category.programmes; },
      [](const Category& category) { return shown_input(category.text); });
  text += ranked.lines;
  // With 25 categories counted and 20 listed, the rest covers the programmes of the other 5.
  const long rest = ranked.more_count + uncounted_programmes_;
  if (rest > 0) {
    // Beyond the categories counted one by one, their number is not known.
    const std::string categories = uncounted_programmes_ > 0 ? "weitere Kategorien"
                                   : ranked.more == 1         ? "1 weitere Kategorie"
                                                              : std::to_string(ranked.more) + " weitere Kategorien";
    text += "und " + categories + " mit " + programmes_text(rest) + "\n";
  }
  return text;
}

}  // namespace korvan
