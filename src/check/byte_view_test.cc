/*
 * Checks the view's reads at and beyond the buffer's end, using small buffers whose expected
 * values can be counted off by hand.
 */
#include "check/byte_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace korvan::check {
namespace {

TEST(ByteView, ReadsBigEndianFieldsThatFit) {
  const std::vector<std::uint8_t> bytes = {0x9C, 0x00, 0x00, 0x40, 0x22};
  ByteView view(bytes);
  EXPECT_EQ(view.u8(4), 0x22);
  EXPECT_EQ(view.be16(0), 0x9C00u);
  EXPECT_EQ(view.be24(2), 0x004022u);
  EXPECT_EQ(view.be32(0), 0x9C000040u);
  // Offset 1 plus 4 bytes ends exactly at the buffer's size of 5, the last position that fits.
  EXPECT_EQ(view.be32(1), 0x00004022u);
}

TEST(ByteView, RefusesEveryReadPastTheEnd) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  ByteView view(bytes);
  constexpr auto kFar = std::numeric_limits<std::uint64_t>::max();
  EXPECT_FALSE(view.u8(3));
  EXPECT_FALSE(view.be16(2));
  EXPECT_FALSE(view.be24(1));
  EXPECT_FALSE(view.be32(0));
  EXPECT_FALSE(view.be16(kFar));
  // holds() compares the count with the 2 bytes left behind offset 1, so no sum is formed.
  EXPECT_FALSE(view.holds(1, kFar));  // offset + count would wrap around
  // Zero bytes fit even at the end offset itself.
  EXPECT_TRUE(view.holds(3, 0));
  EXPECT_TRUE(view.text(2, 2).empty());
  EXPECT_EQ(view.text(1, 2), "\x02\x03");

  ByteView empty(std::span<const std::uint8_t>{});
  EXPECT_FALSE(empty.u8(0));
  EXPECT_FALSE(empty.find_zero(0, kFar));
}

TEST(ByteView, FindsZeroOnlyBeforeTheLimit) {
  const std::vector<std::uint8_t> bytes = {'a', 'b', 0, 'c', 0};
  ByteView view(bytes);
  EXPECT_EQ(view.find_zero(0, 5), 2u);
  // The limit 100 is clipped to 5, and the zero at offset 4 is still inside.
  EXPECT_EQ(view.find_zero(3, 100), 4u);
  EXPECT_FALSE(view.find_zero(0, 2));
  // Clipping puts the limit at 5, before the start offset, so nothing is searched.
  EXPECT_FALSE(view.find_zero(7, 9));
}

}  // namespace
}  // namespace korvan::check
