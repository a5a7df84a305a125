#include "common/local_time.h"

#include <gtest/gtest.h>

#include "tests/test_zones.h"

namespace korvan {
namespace {

using testing::BerlinZone2003;

TEST(LocalZone, OffsetOfWallTime) {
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
  const BerlinZone2003 zone;
  for (const auto& c : cases) EXPECT_EQ(offset_of_wall_time(zone, c.wall), c.offset) << c.wall;
}

// A zone that gives only its offsets has its local times made from them.
TEST(LocalZone, LocalTimeFromTheOffset) {
  struct {
    std::int64_t instant;
    LocalDateTime local;
  } cases[] = {
      {1066241700, {2003, 10, 15, 20, 15}},                        // 18:15 UTC in summer time
      {1066255199, {2003, 10, 15, 23, 59}},                        // seconds are dropped
      {1066255200, {2003, 10, 16, 0, 0}},                          // the next local day
      {BerlinZone2003::kAutumnChange - 1, {2003, 10, 26, 2, 59}},  // the hour that runs twice ...
      {BerlinZone2003::kAutumnChange, {2003, 10, 26, 2, 0}},       // ... again
      {BerlinZone2003::kSpringChange, {2004, 3, 28, 3, 0}},        // 02:00 skipped
      {-7200 - 1, {1969, 12, 31, 23, 59}},                         // before 1970, rounded down
  };
  const BerlinZone2003 zone;
  for (const auto& c : cases) {
    LocalDateTime local;
    ASSERT_TRUE(zone.to_local(c.instant, &local)) << c.instant;
    EXPECT_EQ(local, c.local) << c.instant;
  }
}

}  // namespace
}  // namespace korvan
