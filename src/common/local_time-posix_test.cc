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

}  // namespace
}  // namespace korvan
