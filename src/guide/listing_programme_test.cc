/*
 * Feeds hand-written XMLTV values to the mapping of programmes and channels and compares the
 * results with expected ones. Times go through a zone class computed here, so local days, hours
 * and clock changes come out the same on any machine. A small helper builds a programme from
 * start, stop and title; tests that need a length, a subtitle or several languages add them to its
 * result before mapping. The channel test loads sender text into a table and looks up ids through
 * it, before and after channels are defined.
 */
#include "guide/listing_programme.h"

#include <gtest/gtest.h>

#include <optional>

#include "guide/xmltv_time.h"

namespace korvan {
namespace {

// Central European time with the EU clock changes (last Sunday of March and
// of October, 01:00 UTC), independent of the machine's zone.
class BerlinZone final : public LocalZone {
 public:
  int offset_at(std::int64_t utc) const override {
    // The UTC year is enough: around New Year, where the local year can differ, the offset is 60
    // either way.
    const CivilDate date = civil_from_days(utc / 86400);
    auto change = [&](int month) {
      std::int64_t last = days_from_civil(date.year, month, 31);
      // With the 4 added, a Sunday gives remainder 0. 31 October 2003, a Friday, gives 5 and goes
      // back to the 26th; 31 March 2003, a Monday, gives 1 and goes back to the 30th.
      last -= (last + 4) % 7;  // back to Sunday; 1970-01-01 was a Thursday
      return last * 86400 + 3600;
    };
    // Minutes east of UTC. The instant of a change already has the new offset: on 26 October 2003,
    // 00:59 UTC is 02:59 local, but 01:00 UTC is 02:00.
    return utc >= change(3) && utc < change(10) ? 120 : 60;
  }
};

XmltvProgramme programme(const std::string& start, const std::string& stop, const std::string& title = "T") {
  XmltvProgramme p;
  p.start = start;
  p.stop = stop;
  p.title.offer("", false, title);
  return p;
}

TEST(ListingProgramme, LocalTimesAndDurations) {
  struct {
    const char* start;
    const char* stop;
    // Durations are expected in BCD: 20:15 to 22:00 is 105 minutes, so 0x01 and 0x45.
    int day, month, hour, minute, duration_bcd_hours, duration_bcd_minutes;
    bool without_zone;
  } cases[] = {
      {"20031015201500 +0200", "20031015220000 +0200", 15, 10, 20, 15, 0x01, 0x45, false},
      {"20031015233000 +0200", "20031016010000 +0200", 15, 10, 23, 30, 0x01, 0x30, false},  // across midnight
      {"20031015181500", "20031015200000", 15, 10, 20, 15, 0x01, 0x45, true},               // no zone: UTC
      {"20031015223000", "", 16, 10, 0, 30, 0, 0, true},                                   // the next local day
      // The spring night: 02:00 does not exist; an hour from 01:30 ends at 03:30.
      {"20030330013000 +0100", "20030330033000 +0200", 30, 3, 1, 30, 0x01, 0x00, false},
      {"20030330010000 Z", "", 30, 3, 3, 0, 0, 0, false},
      // The autumn night: 02:30 comes twice, an hour apart.
      {"20031026023000 +0200", "20031026023000 +0100", 26, 10, 2, 30, 0x01, 0x00, false},
      {"20031026005900 Z", "", 26, 10, 2, 59, 0, 0, false},
      {"20031026010000 Z", "", 26, 10, 2, 0, 0, 0, false},
  };
  const BerlinZone zone;
  // Earlier than every start below, so no case is turned away as before today.
  const std::int64_t today = modified_julian_date(2003, 3, 1);
  for (const auto& c : cases) {
    ListingProgramme out;
    // Fresh for each case, so a true left by the one before cannot pass for this one's result.
    bool without_zone = false;
    ASSERT_EQ(map_listing_programme(programme(c.start, c.stop), 7, zone, today, &out, &without_zone),
              ListingVerdict::taken)
        << c.start;
    EXPECT_EQ(out.day, modified_julian_date(2003, c.month, c.day)) << c.start;
    EXPECT_EQ(out.hour, c.hour) << c.start;
    EXPECT_EQ(out.minute, c.minute) << c.start;
    EXPECT_EQ(out.duration_hours, c.duration_bcd_hours) << c.start;
    EXPECT_EQ(out.duration_minutes, c.duration_bcd_minutes) << c.start;
    EXPECT_EQ(without_zone, c.without_zone) << c.start;
    EXPECT_EQ(out.channel_row, 7);
  }
}

TEST(ListingProgramme, LengthWhenStopFails) {
  // 2001-09-09 01:46:40 UTC, which the stop of 01:47:20 below follows by 40 seconds: a told length
  // of 0 minutes, unlike no length at all.
  const std::int64_t start = 1000000000;
  struct {
    const char* stop;
    const char* length;
    const char* units;
    std::optional<std::int64_t> minutes;  // none: neither tells them
  } cases[] = {
      {"", "90", "minutes", 90},
      {"", " 2 ", "hours", 120},
      {"", "5399", "seconds", 89},  // rounded down
      {"19700101000000", "30", "minutes", 30},  // stop before start
      {"kaputt", "30", "minutes", 30},
      {"", "1.5", "hours", std::nullopt},
      {"", "", "minutes", std::nullopt},
      {"", "30", "", std::nullopt},
      {"20010909014720", "", "", 0},  // 40 seconds after the start
      {"19700101000000", "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    // No case expects -1, so a true result that leaves the minutes unset shows up as a mismatch.
    std::int64_t minutes = -1;
    const bool told = listing_minutes(start, c.stop, c.length, c.units, &minutes);
    EXPECT_EQ(told ? std::optional<std::int64_t>(minutes) : std::nullopt, c.minutes) << c.stop << " " << c.length;
  }

  // The predicate that counts programmes without a usable stop.
  EXPECT_TRUE(has_usable_stop(programme("20031015201500 +0200", "20031015201600 +0200")));
  // A stop must be later than the start; an equal one does not count.
  EXPECT_FALSE(has_usable_stop(programme("20031015201500 +0200", "20031015201500 +0200")));
  EXPECT_FALSE(has_usable_stop(programme("20031015201500 +0200", "")));
  EXPECT_FALSE(has_usable_stop(programme("kaputt", "20031015201600 +0200")));

  ListingProgramme out;
  bool without_zone = false;
  XmltvProgramme long_one = programme("20031015201500 +0200", "");
  // 200 hours do not fit two BCD digits, so the duration is held at 99:59.
  long_one.length = "200";
  long_one.length_units = "hours";
  ASSERT_EQ(map_listing_programme(long_one, 5, BerlinZone(), 0, &out, &without_zone), ListingVerdict::taken);
  EXPECT_EQ(out.duration_hours, 0x99);
  EXPECT_EQ(out.duration_minutes, 0x59);
}

TEST(ListingProgramme, LeftOutAndTextChoice) {
  const BerlinZone zone;
  const std::int64_t today = modified_julian_date(2003, 10, 13);
  ListingProgramme out;
  bool without_zone = false;
  EXPECT_EQ(map_listing_programme(programme("2003101520", ""), 5, zone, today, &out, &without_zone),
            ListingVerdict::unreadable_time);
  EXPECT_EQ(map_listing_programme(programme("20031015201500", "", " \n "), 5, zone, today, &out, &without_zone),
            ListingVerdict::empty_title);
  EXPECT_EQ(map_listing_programme(programme("20031012220000 Z", ""), 5, zone, today, &out, &without_zone),
            ListingVerdict::taken);  // 00:00 on the 13th in Berlin
  // Both starts fall on the 12th in UTC; the local day decides. This one is 23:59 on the 12th in
  // Berlin.
  EXPECT_EQ(map_listing_programme(programme("20031012215900 Z", ""), 5, zone, today, &out, &without_zone),
            ListingVerdict::before_today);

  XmltvProgramme p = programme("20031015201500 +0200", "");
  // The helper has already offered "T"; starting afresh leaves only the titles below to choose
  // from.
  p.title = LanguageChoice();
  p.title.offer("en", true, "Night Train");
  p.title.offer("", false, "Nachtzug ohne Sprache");
  // Offered last, yet chosen: German wins whatever the case or region of its tag. The blanks and
  // the tab shrink to one space each, and the two UTF-8 bytes of the umlaut become the single byte
  // E4.
  p.title.offer("DE-at", true, "Nachtzug  nach\tK\xC3\xA4rnten");
  // With no German text and none without a language, the first one offered is taken.
  p.sub_title.offer("en", true, "Part one");
  p.sub_title.offer("fr", true, "Partie un");
  p.desc.offer("", false, "Ein Krimi");
  ASSERT_EQ(map_listing_programme(p, 5, zone, today, &out, &without_zone), ListingVerdict::taken);
  EXPECT_EQ(out.title, "Nachtzug nach K\xE4rnten");
  EXPECT_EQ(out.subtitle, "Part one");
  EXPECT_EQ(listing_description(p), "Ein Krimi");
}

TEST(ListingChannels, ById_ThenByDisplayName) {
  ChannelTable table;
  // The four lines become rows 5 to 8 in their order. Fields after the fourth are listing ids, and
  // a line may carry several.
  table.load_sender_text(
      "ZDF: ,28006,1079,1,zdf.de, ZDF.at \r\nARD: ,28106,1101,1\nLeer: ,0,0,0,leer.de\nZweites: ,1,2,3,zdf.de\n");
  ListingChannels channels(table);
  // The last line claims zdf.de too, but the earlier row keeps it.
  EXPECT_EQ(channels.channel_row_of("ZDF.DE"), 5);  // ids compare without regard to case
  EXPECT_EQ(channels.channel_row_of("zdf.at"), 5);  // trimmed of blanks and CR
  // No sender line has this id; the second display name finds the row, again without regard to
  // case.
  channels.define(XmltvChannel{"ard.de", {"Das Erste", "ard"}});
  EXPECT_EQ(channels.channel_row_of("ard.de"), 6);
  channels.define(XmltvChannel{"zweites", {"ZWEITES"}});
  EXPECT_EQ(channels.channel_row_of("zweites"), 8);
  EXPECT_EQ(channels.channel_row_of("leer.de"), kNoRow);  // a row without a service
  channels.define(XmltvChannel{"kika.de", {"KiKA \xC3\xA0 la carte"}});
  EXPECT_EQ(channels.channel_row_of("kika.de"), kNoRow);
  // A channel without a row is still reported by its display name, converted to one byte per
  // character; an id never defined stands for itself.
  EXPECT_EQ(channels.report_name("kika.de"), "KiKA \xE0 la carte");
  EXPECT_EQ(channels.report_name("nie.de"), "nie.de");
}

}  // namespace
}  // namespace korvan
