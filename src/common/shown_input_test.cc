// Input texts in messages are cut, with an ellipsis, beyond a line's length.
#include "common/shown_input.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(ShownInput, LongTextsAreCutWithAnEllipsis) {
  const std::string long_id(50 * 1024 * 1024, 'x');
  struct Case {
    std::string_view text;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""},
      {"zdf.de", "zdf.de"},
      {std::string_view(long_id).substr(0, kShownInputBytes), std::string(kShownInputBytes, 'x')},
      {std::string_view(long_id).substr(0, kShownInputBytes + 1), std::string(kShownInputBytes, 'x') + "\x85"},
      {long_id, std::string(kShownInputBytes, 'x') + "\x85"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_input(c.text), c.shown) << c.text.size();
  EXPECT_EQ(shown_input("Das Erste", 3), "Das\x85");
}

}  // namespace
}  // namespace korvan
