#pragma once
// The categories of listing programmes that gave no genre, with the number
// of programmes that carried each, and the report of them for the user:
// the words "genre.txt" could give a genre.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvan {

// Categories the report lists one by one; the rest is only counted.
inline constexpr std::size_t kListedCategories = 20;
// Different categories counted one by one; beyond them a listing that
// gives every programme a category of its own takes no more memory, and
// further categories only count into the rest.
inline constexpr std::size_t kMostCategoriesCounted = 4096;

class CategoriesWithoutGenre {
 public:
  // Counts one programme whose genre stayed 0, with its different
  // category texts (Windows-1252).
  void add_programme(const std::vector<std::string>& categories);

  bool empty() const { return categories_.empty() && uncounted_programmes_ == 0; }
  void clear();

  // The report for standard error, empty when there is nothing to tell: a
  // heading, then the categories carried by the most programmes (at most
  // kListedCategories, ties in the order first seen) with their counts,
  // then what is left.
  std::string report() const;

 private:
  struct Category {
    std::string text;
    long programmes = 0;
  };
  std::vector<Category> categories_;  // in the order first seen
  std::unordered_map<std::string, std::size_t> index_by_text_;
  // Programmes counted for categories beyond kMostCategoriesCounted.
  long uncounted_programmes_ = 0;
};

}  // namespace korvan
