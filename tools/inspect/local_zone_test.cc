#include "inspect/local_zone.h"

#include <gtest/gtest.h>

#include "test_zones.h"

namespace korvan::inspect {
namespace {

TEST(InspectLocalZone, OffsetOfWallTime) {
  constexpr std::int64_t kDay = 86400;
  constexpr std::int64_t k20031026 = 12351 * kDay;  // local midnight as wall seconds
  constexpr std::int64_t k20040328 = 12505 * kDay;
  struct {
    std::int64_t wall;
    int offset;
  } cases[] = {
      {k20031026 - 3 * kDay + 20 * 3600, 120},  // an ordinary summer evening
      {k20031026 + 1 * 3600 + 59 * 60, 120},    // the last minute before the hour runs twice
      {k20031026 + 2 * 3600 + 30 * 60, 120},    // the hour that runs twice: its first run
      {k20031026 + 3 * 3600, 60},
      {k20040328 + 1 * 3600 + 59 * 60, 60},
      {k20040328 + 2 * 3600 + 30 * 60, 60},  // the skipped hour: the offset before the change
      {k20040328 + 3 * 3600, 120},
  };
  const test_zones::BerlinZone2003 zone;
  for (const auto& c : cases) EXPECT_EQ(offset_of_wall_time(zone, c.wall), c.offset) << c.wall;
}

}  // namespace
}  // namespace korvan::inspect
