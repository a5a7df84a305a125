// The genre of the content nibbles and the flags of the components.
#include "guide/eit_categories.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvan {
namespace {

TEST(EitCategories, ContentNibblesGiveTheGenre) {
  const std::pair<int, int> cases[] = {
      {0x10, 0}, {0x11, 14}, {0x12, 1},  {0x13, 12}, {0x14, 9},  {0x15, 4}, {0x16, 4},  {0x17, 4},  {0x18, 5},
      {0x19, 0}, {0x1F, 0},  {0x20, 0},  {0x23, 3},  {0x50, 6},  {0x55, 2}, {0x5F, 6},  {0x60, 11}, {0x66, 13},
      {0x6F, 11}, {0x70, 10}, {0x7B, 10}, {0x90, 3},  {0x9F, 3},  {0x00, 0}, {0x40, 0},  {0xF0, 0},  {0xA0, 0},
  };
  for (const auto& [nibbles, genre] : cases) {
    EXPECT_EQ(eit_genre(static_cast<std::uint8_t>(nibbles)), genre) << std::hex << nibbles;
  }
}

TEST(EitCategories, ComponentsGiveTheFlags) {
  const struct {
    std::vector<std::pair<int, int>> components;  // stream content, component type
    int flags;
  } cases[] = {
      {{}, 0},
      {{{0x1, 0x03}, {0x2, 0x03}}, 66},
      {{{0x1, 0x01}}, 32},
      {{{0x1, 0x02}}, 64},
      {{{0x1, 0x10}}, 64},
      {{{0x1, 0x11}}, 0},
      {{{0x5, 0x02}}, 0},
      {{{0x5, 0x0B}}, 64},
      {{{0x5, 0x84}}, 64},
      {{{0x5, 0x0D}}, 32},
      // 4:3 and 16:9 together give both; the extension nibble is not read.
      {{{0x1, 0x01}, {0xF5, 0x03}}, 96},
      {{{0x2, 0x01}}, 1},
      {{{0x2, 0x02}}, 4},
      {{{0x2, 0x05}}, 3},
      {{{0x6, 0x01}}, 1},
      {{{0x6, 0x02}}, 0},
      {{{0x6, 0x05}}, 3},
      // The first audio component with a mode decides it.
      {{{0x2, 0x02}, {0x2, 0x01}, {0x2, 0x03}}, 5},
      {{{0x4, 0x44}}, 16},
      {{{0x4, 0x05}}, 16},
      {{{0x4, 0x42}}, 8},
      {{{0x4, 0x03}}, 8},
      {{{0x4, 0x01}, {0x3, 0x03}}, 0},
      {{{0x4, 0x44}, {0x2, 0x03}}, 18},
  };
  for (const auto& c : cases) {
    EitAvFlags flags;
    for (const auto& [content, type] : c.components) {
      flags.add_component(static_cast<std::uint8_t>(content), static_cast<std::uint8_t>(type));
    }
    EXPECT_EQ(flags.flags(), c.flags) << c.components.size();
  }
}

}  // namespace
}  // namespace korvan
