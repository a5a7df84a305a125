// The report of categories that gave no genre: the most frequent first,
// at most kListedCategories of them, then what is left.
#include "guide/categories_without_genre.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvan {
namespace {

TEST(CategoriesWithoutGenre, TheMostFrequentWithTheirCountsThenTheRest) {
  CategoriesWithoutGenre categories;
  EXPECT_EQ(categories.report(), "");
  for (int i = 0; i < 3; ++i) categories.add_programme({"Magazin", "Nachrichten"});
  categories.add_programme({"Talkshow"});
  for (int i = 0; i < 5; ++i) categories.add_programme({"Nachrichten"});
  // 22 more that one programme each carries: 19 are listed, ties in the
  // order first seen, 3 are counted.
  for (int i = 0; i < 22; ++i) categories.add_programme({"Sonstiges " + std::to_string(i)});
  const std::string report = categories.report();
  std::string expected =
      "XMLTV: Kategorien, die kein Genre ergaben (vorn die Zahl der Sendungen); eine Zeile Wort,Genre in genre.txt "
      "gibt ihnen eines:\n"
      "      8  Nachrichten\n"
      "      3  Magazin\n"
      "      1  Talkshow\n";
  for (int i = 0; i < 17; ++i) expected += "      1  Sonstiges " + std::to_string(i) + "\n";
  expected += "und 5 weitere Kategorien mit 5 Sendungen\n";
  EXPECT_EQ(report, expected);
}

TEST(CategoriesWithoutGenre, BeyondTheCountedCategoriesOnlyTheProgrammesCount) {
  CategoriesWithoutGenre categories;
  for (std::size_t i = 0; i < kMostCategoriesCounted + 10; ++i) categories.add_programme({"K" + std::to_string(i)});
  const std::string report = categories.report();
  EXPECT_TRUE(report.ends_with("und weitere Kategorien mit " + std::to_string(kMostCategoriesCounted + 10 - 20) +
                               " Sendungen\n"))
      << report.substr(report.size() - 100);
  // A long category is cut where a message cuts input.
  categories.clear();
  categories.add_programme({std::string(300, 'x')});
  EXPECT_EQ(categories.report().find(std::string(101, 'x')), std::string::npos);
}

}  // namespace
}  // namespace korvan
