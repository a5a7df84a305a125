#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "common/local_time.h"

namespace korvan {
namespace {

// Sets TZ for one test and puts the old value back.
class ZoneVariable {
 public:
  explicit ZoneVariable(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneVariable() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(SystemZone, OffsetsOfTheCLibraryZone) {
  ZoneVariable berlin("Europe/Berlin");
  const LocalZone& zone = system_zone();
  EXPECT_EQ(zone.offset_at(1066241700), 120);      // 2003-10-15 18:15 UTC
  EXPECT_EQ(zone.offset_at(1067130000 - 1), 120);  // just before the autumn change
  EXPECT_EQ(zone.offset_at(1067130000), 60);
  EXPECT_EQ(zone.offset_at(1080435600), 120);  // the spring change
  EXPECT_EQ(offset_of_wall_time(zone, 12351 * 86400 + 2 * 3600 + 30 * 60), 120);

  ZoneVariable new_york("America/New_York");
  EXPECT_EQ(system_zone().offset_at(1066241700), -240);
}

// The local time and the offset of the C library's zone agree.
TEST(SystemZone, LocalTimesOfTheCLibraryZone) {
  ZoneVariable berlin("Europe/Berlin");
  struct {
    std::int64_t instant;
    LocalDateTime local;
  } cases[] = {
      {1066241700, {2003, 10, 15, 20, 15}},
      {1067130000 - 1, {2003, 10, 26, 2, 59}},  // the hour that runs twice ...
      {1067130000, {2003, 10, 26, 2, 0}},       // ... again
      {1080435600, {2004, 3, 28, 3, 0}},        // 02:00 skipped
  };
  for (const auto& c : cases) {
    LocalDateTime local;
    ASSERT_TRUE(system_zone().to_local(c.instant, &local)) << c.instant;
    EXPECT_EQ(local, c.local) << c.instant;
  }
}

// The zone that keeps each hour's clock gives what the C library gives, at
// every offset and change: whole hours, 45 minutes, a change of half an
// hour (Lord Howe), the local mean time of 1890 with its seconds (Berlin
// +0:53:28), before 1970, over more hours than it keeps, and as instants
// come in any order.
TEST(SystemZone, HourlyZoneGivesTheCLibrarysLocalTimes) {
  const struct {
    const char* zone;
    std::int64_t from;
    std::int64_t to;
  } cases[] = {
      {"Europe/Berlin", 1067119200, 1067148000},      // 26 Oct 2003, the clock goes back
      {"Europe/Berlin", 1066000000, 1068000000},      // 23 days: hours 256 apart share a place
      {"Europe/Berlin", 1080424800, 1080446400},      // 28 Mar 2004, the clock goes forward
      {"Europe/Berlin", -2524521600, -2524500000},    // 1890: local mean time
      {"Asia/Kathmandu", 1066176000, 1066197600},     // +5:45
      {"Australia/Lord_Howe", 1065280000, 1065310000},  // 5 Oct 2003: +10:30 to +11:00
  };
  for (const auto& c : cases) {
    ZoneVariable variable(c.zone);
    const HourlyZone hourly(system_zone());
    // Forward and back, in steps that fall on every second of a minute.
    for (const std::int64_t step : {std::int64_t{433}, std::int64_t{-397}}) {
      for (std::int64_t t = step > 0 ? c.from : c.to; step > 0 ? t <= c.to : t >= c.from; t += step) {
        LocalDateTime expected;
        LocalDateTime got;
        ASSERT_TRUE(system_zone().to_local(t, &expected)) << c.zone << " " << t;
        ASSERT_TRUE(hourly.to_local(t, &got)) << c.zone << " " << t;
        EXPECT_EQ(got, expected) << c.zone << " " << t;
      }
    }
  }
}

}  // namespace
}  // namespace korvan
