// An event's start, duration and descriptors.
#include "guide/eit_event.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/dvb_stream.h"

namespace korvan {
namespace {

using testing::Bytes;
using testing::bytes_of;

// The five bytes are a two-byte day count and then hour, minute and second in BCD. 0xCEBF is
// Modified Julian Date 52927, which is 12340 days after 1 January 1970, so 12340 * 86400 + 65700
// (18:15) gives 1066241700. The rows that must fail have every bit set, hour 24, a digit A, minute
// 60 and second 60.
TEST(EitEvent, StartsAreInstantsOrUnreadable) {
  const struct {
    Bytes start;
    bool readable;
    std::int64_t instant;
  } cases[] = {
      {{0xCE, 0xBF, 0x18, 0x15, 0x00}, true, 1066241700},  // 15 Oct 2003 18:15:00 UTC
      {{0xCE, 0xBF, 0x23, 0x59, 0x59}, true, 1066262399},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0},
      {{0xCE, 0xBF, 0x24, 0x00, 0x00}, false, 0},
      {{0xCE, 0xBF, 0x1A, 0x00, 0x00}, false, 0},
      {{0xCE, 0xBF, 0x18, 0x60, 0x00}, false, 0},
      {{0xCE, 0xBF, 0x18, 0x00, 0x60}, false, 0},
  };
  for (const auto& c : cases) {
    std::int64_t instant = 0;
    EXPECT_EQ(eit_start_instant(c.start.data(), &instant), c.readable);
    // For an unreadable start only the false result is checked; the instant is left open.
    if (c.readable) {
      EXPECT_EQ(instant, c.instant);
    }
  }
}

// Seconds are cut, not rounded: 01:44:59 gives 01:44. Minutes beyond 59 carry, so 01:75 becomes
// 02:15, and 99:99 is held at 99:59. A digit above 9 makes the whole duration 00:00, even in the
// seconds.
TEST(EitEvent, DurationsLoseTheirSecondsAndStayWithin9959) {
  const struct {
    Bytes duration;
    int hours, minutes;  // BCD
  } cases[] = {
      {{0x01, 0x45, 0x00}, 0x01, 0x45}, {{0x01, 0x44, 0x59}, 0x01, 0x44}, {{0x01, 0x75, 0x00}, 0x02, 0x15},
      {{0x99, 0x99, 0x00}, 0x99, 0x59}, {{0x01, 0x4A, 0x00}, 0x00, 0x00}, {{0x01, 0x00, 0xA0}, 0x00, 0x00},
  };
  for (const auto& c : cases) {
    const DurationBytes d = eit_duration(c.duration.data());
    EXPECT_EQ(d.hours, c.hours);
    EXPECT_EQ(d.minutes, c.minutes);
  }
}

// German texts when there are any, else those of the first language; the
// extended texts in the order of their numbers, joined without a blank.
TEST(EitEvent, TextsComeFromTheChosenLanguage) {
  // "GER", "ger" and "deu" all count as German, and German wins even when it comes second. The
  // extended parts arrive as 1, 0, 2 and must be joined as 0, 1, 2.
  const struct {
    Bytes loop;
    std::string title, subtitle, description;
  } cases[] = {
      {testing::short_event("eng", bytes_of("Night train"), {}) + testing::short_event("GER", bytes_of("Nachtzug"), bytes_of("Teil 1")),
       "Nachtzug", "Teil 1", ""},
      {testing::short_event("fra", bytes_of("Train"), {}) + testing::short_event("eng", bytes_of("Night train"), {}),
       "Train", "", ""},
      {testing::extended_event(1, 2, "deu", bytes_of("imi, ")) + testing::extended_event(0, 2, "ger", bytes_of("Ein Kr")) +
           testing::extended_event(0, 0, "eng", bytes_of("A crime story")) +
           testing::extended_event(2, 2, "deu", bytes_of("\x8A" "spannend")),
       "", "", "Ein Krimi, spannend"},
      {testing::extended_event(0, 0, "eng", bytes_of("A crime")) + testing::extended_event(0, 0, "fra", bytes_of("Un polar")),
       "", "", "A crime"},
      // Each text with its own table.
      {testing::short_event("deu", Bytes{0x05, 0xDD, 'z'}, bytes_of("M\xC8unchen")), "", "", ""},
  };
  for (const auto& c : cases) {
    EitEventTexts texts;
    read_event_descriptors(c.loop, &texts);
    // The last row's expected texts are empty because its results are checked here. Its index is
    // fixed, so a row added before it must move the 4 as well.
    if (&c == &cases[4]) {
      EXPECT_EQ(texts.title, "Iz");
      EXPECT_EQ(texts.subtitle, "M\xFCnchen");
      continue;
    }
    EXPECT_EQ(texts.title, c.title);
    EXPECT_EQ(texts.subtitle, c.subtitle);
    EXPECT_EQ(texts.description, c.description);
  }
}

}  // namespace
}  // namespace korvan
