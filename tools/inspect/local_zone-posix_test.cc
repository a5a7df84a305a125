#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "inspect/local_zone.h"

namespace korvan::inspect {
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

TEST(InspectSystemZone, OffsetsOfTheCLibraryZone) {
  ZoneVariable berlin("Europe/Berlin");
  const SystemZone zone;
  EXPECT_EQ(zone.offset_at(1066241700), 120);      // 2003-10-15 18:15 UTC
  EXPECT_EQ(zone.offset_at(1067130000 - 1), 120);  // just before the autumn change
  EXPECT_EQ(zone.offset_at(1067130000), 60);
  EXPECT_EQ(zone.offset_at(1080435600), 120);  // the spring change
  EXPECT_EQ(offset_of_wall_time(zone, 12351 * 86400 + 2 * 3600 + 30 * 60), 120);

  ZoneVariable new_york("America/New_York");
  EXPECT_EQ(SystemZone().offset_at(1066241700), -240);
}

}  // namespace
}  // namespace korvan::inspect
