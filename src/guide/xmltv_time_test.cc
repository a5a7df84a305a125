/*
 * Checks parse_xmltv_time with two tables, one of texts it must read and one of texts it must
 * refuse. The readable ones mostly write the same instant on the clocks of different zones, so a
 * wrong offset or sign shows up as a different number.
 */
#include "guide/xmltv_time.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

// 2003-10-15 18:15:00 UTC.
constexpr std::int64_t kNachtzugStart = 1066241700;

// has_zone tells a written zone from an assumed one: "Z" and no zone give the same instant but
// differ in the flag.
TEST(XmltvTime, FormsAndZones) {
  struct {
    const char* text;
    std::int64_t instant;
    bool has_zone;
  } cases[] = {
      {"20031015201500 +0200", kNachtzugStart, true},
      {"20031015201500+0200", kNachtzugStart, true},
      {"200310152015 +0200", kNachtzugStart, true},
      {"20031015201500 +02:00", kNachtzugStart, true},
      {"20031015181500", kNachtzugStart, false},  // no zone: UTC
      {"20031015181500 Z", kNachtzugStart, true},
      {"20031015181500 UTC", kNachtzugStart, true},
      {"20031015181500 GMT", kNachtzugStart, true},
      {"20031015191500 BST", kNachtzugStart, true},
      {"20031015191500 CET", kNachtzugStart, true},
      {"20031015191500 MEZ", kNachtzugStart, true},
      {"20031015201500 CEST", kNachtzugStart, true},
      {"20031015201500 MESZ", kNachtzugStart, true},
      {"20031015131500 -0500", kNachtzugStart, true},
      {"20031015131530 -05:00", kNachtzugStart + 30, true},
      {" 20031015201500 +0200 ", kNachtzugStart, true},
  };
  for (const auto& c : cases) {
    // A fresh value for each text, so that no result carries over from the one before.
    XmltvTime time;
    ASSERT_TRUE(parse_xmltv_time(c.text, &time)) << c.text;
    EXPECT_EQ(time.instant, c.instant) << c.text;
    EXPECT_EQ(time.has_zone, c.has_zone) << c.text;
  }
}

// Among the refused are a second blank before the zone, 30 February, hour 24, minute 60, and zone
// offsets with hour 24 or minute 60, each just past its range.
TEST(XmltvTime, UnreadableTimes) {
  for (const char* text : {"", "2003101520", "20031015201500  +0200", "20031015201500 EST", "20031015201500 +2",
                           "20031015201500 +02000", "20030230120000", "20031015246000", "20031015206000",
                           "2003-10-15 20:15", "20031015201500 +2400", "20031015201500 +0260"}) {
    XmltvTime time;
    EXPECT_FALSE(parse_xmltv_time(text, &time)) << text;
  }
}

}  // namespace
}  // namespace korvan
