/*
 * Checks that fault texts parse to the right address, count and length, and that a plan strikes
 * the matching commands for as long as their count lasts. The strike test depends on the order of
 * its calls, because each hit on a limited fault lowers its count.
 */
#include "receiver/fault_plan.h"

#include <gtest/gtest.h>

namespace korvan::receiver {
namespace {

TEST(FaultPlan, ParsesAddressAndCount) {
  struct {
    const char* text;
    std::optional<std::uint32_t> address;
    int times;
    std::optional<std::uint32_t> length;
  } valid[] = {
      {"9C004000", 0x9C004000u, 1, std::nullopt},
      {"0x9c004000:3", 0x9C004000u, 3, std::nullopt},
      {"all:always", std::nullopt, kAlways, std::nullopt},
      {"9c000000:always", 0x9C000000u, kAlways, std::nullopt},
      {"9C000000/4", 0x9C000000u, 1, 4u},
      {"9C000000/2000:always", 0x9C000000u, kAlways, 0x2000u},
  };
  for (const auto& c : valid) {
    const auto fault = parse_fault(FaultKind::short_read, c.text);
    ASSERT_TRUE(fault.has_value()) << c.text;
    EXPECT_EQ(fault->kind, FaultKind::short_read);
    EXPECT_EQ(fault->address, c.address) << c.text;
    EXPECT_EQ(fault->times, c.times) << c.text;
    EXPECT_EQ(fault->length, c.length) << c.text;
  }
  // The nine hex digits of 123456789 overflow the 32-bit address. A colon or slash with nothing
  // behind it is an error and does not fall back to the default.
  for (const char* text :
       {"", "xyz", "9C004000:0", "9C004000:", "9C004000:-1", "123456789", "all:twice", "9C000000/", "9C000000/x"}) {
    EXPECT_FALSE(parse_fault(FaultKind::short_read, text).has_value()) << text;
  }
}

TEST(FaultPlan, StrikesMatchingCommandsAsOftenAsAsked) {
  FaultPlan plan;
  plan.add({FaultKind::damage_write, 0x9C002000u, 2, std::nullopt});
  plan.add({FaultKind::mute_read, std::nullopt, kAlways, std::nullopt});
  plan.add({FaultKind::damage_read, 0x9C000000u, kAlways, 4u});

  // A miss must not spend a time, or the two strikes on 9C002000 below would come up short.
  EXPECT_FALSE(plan.strikes(FaultKind::damage_write, 0x9C000000u, 0x2000));
  EXPECT_FALSE(plan.strikes(FaultKind::damage_read, 0x9C002000u, 0x2000));
  EXPECT_TRUE(plan.strikes(FaultKind::damage_write, 0x9C002000u, 0x2000));
  // The fault names no length, so 0x10 bytes match as well as 0x2000. This is its second and last
  // time.
  EXPECT_TRUE(plan.strikes(FaultKind::damage_write, 0x9C002000u, 0x10));
  EXPECT_FALSE(plan.strikes(FaultKind::damage_write, 0x9C002000u, 0x2000));
  for (std::uint32_t address : {0x9C000000u, 0x9C002000u, 0x9C002000u, 0u}) {
    EXPECT_TRUE(plan.strikes(FaultKind::mute_read, address, 0x2000));
  }
  // The magic's read-back, not block 0's.
  EXPECT_FALSE(plan.strikes(FaultKind::damage_read, 0x9C000000u, 0x2000));
  EXPECT_TRUE(plan.strikes(FaultKind::damage_read, 0x9C000000u, 4));
}

}  // namespace
}  // namespace korvan::receiver
