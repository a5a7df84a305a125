// Durations that listings do not tell: a programme without a usable stop
// or length lasts until the next later start of its service, read from the
// image the conversion writes.
#include "guide/listing_schedule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "check/image_validator.h"
#include "guide/conversion.h"
#include "tests/utc_zone.h"

namespace korvan {
namespace {

struct Converted {
  std::vector<std::uint8_t> image;
  std::string err;
};

Converted convert(const std::string& sender, const std::string& first, const std::string& second = "") {
  ChannelTable table;
  table.load_sender_text(sender);
  const testing::UtcZone zone;
  FixedClock clock(CalendarDate{2003, 10, 13}, &zone);
  CaptureConsole console;
  Conversion conversion(table, clock, console);
  GuidesInMemory guides;
  guides.add("eins.xml", first);
  guides.add("zwei.xml", second);
  const ConversionResult result = conversion.convert(guides, "eins.xml", second.empty() ? "" : "zwei.xml", nullptr);
  EXPECT_EQ(result.outcome, ConversionOutcome::image_written) << console.err_text;
  return Converted{result.image, console.err_text};
}

// Every title of the image with the duration ("h:mm") of its record, read
// back by the image checker.
std::map<std::string, std::string> durations_in(const std::vector<std::uint8_t>& image) {
  const check::ImageCheck checked = check::check_image(image);
  EXPECT_TRUE(checked.valid());
  std::map<std::string, std::string> durations;
  for (const check::TitleRecord& title : checked.contents.titles) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", title.duration_hours, title.duration_minutes);
    durations[title.title] = text;
  }
  return durations;
}

std::string programme(const std::string& channel, const std::string& start, const std::string& title,
                      const std::string& rest = "") {
  return "<programme channel=\"" + channel + "\" start=\"20031013" + start + "00 +0000\"" + rest + "><title>" + title +
         "</title></programme>\n";
}

TEST(ListingSchedule, WithoutStopOrLengthAProgrammeLastsUntilTheNextStartOfItsService) {
  const std::string sender = "A: ,101,1,1,a\nB: ,102,1,1,b\n";
  const std::string first =
      "<tv>\n" + programme("a", "1000", "Ohne Stop") + programme("a", "1045", "Leerer Stop", " stop=\"\"") +
      programme("a", "1130", "Stop vor Start", " stop=\"200310131100 +0000\"") +
      "<programme channel=\"a\" start=\"200310131200 +0000\"><title>Mit L\xC3\xA4nge</title>"
      "<length units=\"minutes\">20</length></programme>\n" +
      programme("a", "1220", "Unlesbarer Stop", " stop=\"kaputt\"") + programme("a", "1300", "Vor der anderen Datei") +
      // The same programme in the other file, there with a stop, is dropped
      // as the duplicate: its start is no later start.
      programme("a", "1430", "Doppelt") + programme("a", "1510", "Vor langer Pause") +
      // 12 hours and 1 minute later, on the next day.
      "<programme channel=\"a\" start=\"200310140311 +0000\" stop=\"200310140400 +0000\"><title>Nach der Pause"
      "</title></programme>\n" +
      // Another service's starts do not count; 12 hours are still close enough.
      programme("b", "0800", "Genau zw\xC3\xB6lf Stunden") + programme("b", "2000", "Letzte des Senders") + "</tv>\n";
  const std::string second = "<tv>\n" +
                              programme("a", "1350", "Aus der anderen Datei", " stop=\"200310131430 +0000\"") +
                              programme("a", "1430", "Doppelt", " stop=\"200310131530 +0000\"") + "</tv>\n";
  const Converted converted = convert(sender, first, second);
  const std::map<std::string, std::string> expected = {
      {"Ohne Stop", "0:45"},
      {"Leerer Stop", "0:45"},
      {"Stop vor Start", "0:30"},
      {"Mit L\xE4nge", "0:20"},
      {"Unlesbarer Stop", "0:40"},
      {"Vor der anderen Datei", "0:50"},
      {"Aus der anderen Datei", "0:40"},
      {"Doppelt", "0:40"},
      {"Vor langer Pause", "0:00"},
      {"Nach der Pause", "0:49"},
      {"Genau zw\xF6lf Stunden", "12:00"},
      {"Letzte des Senders", "0:00"},
  };
  EXPECT_EQ(durations_in(converted.image), expected);
  EXPECT_NE(converted.err.find("XMLTV: Sendungen ohne Endzeit und L\xE4nge: 7 mit der Dauer bis zum Beginn der "
                               "n\xE4" "chsten Sendung des Senders, 2 mit 0:00 (keine n\xE4" "chste Sendung binnen "
                               "12 Stunden).\n"),
            std::string::npos)
      << converted.err;
}

// A listing ordered by channel over `days` days from 2003-10-13: programmes
// of 15 to 60 minutes, a long night pause on channel 0; every third one of
// a few series (so that durations tell their title records apart), the
// others with long titles of their own, all with descriptions of their own.
// With all stops, every programme whose next start lies at most 12 hours
// later stops there, and every other has the length 0; the other kinds
// leave out stop and length everywhere or only before the next day begins,
// which the image's last whole day needs of the first day refused.
enum class Stops { all, none, none_at_day_ends };

std::string series_listing(int channels, int days, Stops stops) {
  struct Start {
    int minute;  // from 2003-10-13 00:00 UTC
    std::string title;
  };
  std::string xml = "<?xml version=\"1.0\"?>\n<tv>\n";
  char line[400];
  auto time_text = [](int minute) {
    char text[40];
    const int day = 13 + minute / 1440;
    std::snprintf(text, sizeof text, "200310%02d%02d%02d00 +0000", day, minute % 1440 / 60, minute % 60);
    return std::string(text);
  };
  for (int c = 0; c < channels; ++c) {
    std::vector<Start> starts;
    int k = 0;
    for (int minute = c % 7; minute < days * 1440; ++k) {
      const std::string title =
          k % 3 == 0 ? "Serie " + std::to_string((c + k) % 23)
                     : "Kanal " + std::to_string(c) + ", Sendung " + std::to_string(k) +
                           " mit einem recht langen Titel";
      starts.push_back(Start{minute, title});
      minute += 15 * (1 + (c + 3 * k) % 4);
      // Channel 0 is off the air for 13 hours every night.
      if (c == 0 && minute % 1440 >= 22 * 60) minute += 13 * 60;
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
      std::string stop;
      std::string length;
      const bool last = i + 1 == starts.size();
      const bool same_day_follows = !last && starts[i + 1].minute / 1440 == starts[i].minute / 1440;
      const bool written = stops == Stops::all || (stops == Stops::none_at_day_ends && same_day_follows);
      if (written && !last && starts[i + 1].minute - starts[i].minute <= 12 * 60) {
        stop = " stop=\"" + time_text(starts[i + 1].minute) + "\"";
      } else if (written) {
        length = "<length units=\"minutes\">0</length>";
      }
      std::snprintf(line, sizeof line,
                    "<programme start=\"%s\"%s channel=\"c%d\"><title>%s</title><desc>Folge %d von Kanal %d</desc>"
                    "%s</programme>\n",
                    time_text(starts[i].minute).c_str(), stop.c_str(), c, starts[i].title.c_str(),
                    static_cast<int>(i), c, length.c_str());
      xml += line;
    }
  }
  return xml + "</tv>\n";
}

TEST(ListingSchedule, DerivedDurationsGiveTheImageOfTheStopsWrittenIn) {
  struct Case {
    int channels;
    int days;  // with 40 channels the image is full after a few days
  };
  for (const Case c : {Case{3, 2}, Case{40, 10}}) {
    std::string sender;
    for (int i = 0; i < c.channels; ++i) {
      sender += "S" + std::to_string(i) + ": ," + std::to_string(100 + i) + ",1,1,c" + std::to_string(i) + "\n";
    }
    const Converted with_stops = convert(sender, series_listing(c.channels, c.days, Stops::all));
    EXPECT_EQ(with_stops.err.find("Sendungen ohne Endzeit"), std::string::npos);
    if (c.channels == 40) {
      EXPECT_NE(with_stops.err.find("Das Abbild ist voll"), std::string::npos);
    }
    for (const Stops stops : {Stops::none, Stops::none_at_day_ends}) {
      const Converted derived = convert(sender, series_listing(c.channels, c.days, stops));
      EXPECT_EQ(derived.image, with_stops.image) << c.channels;
      EXPECT_NE(derived.err.find("Sendungen ohne Endzeit"), std::string::npos);
    }
  }
}

// The image is full within the first day, which it holds in part: the day
// after is refused, and its programmes are not held. The start of one of
// them still ends the last programme of the day before.
TEST(ListingSchedule, TheNextStartMayLieOnADayNotHeld) {
  const std::string sender = "A: ,101,1,1,a\nB: ,102,1,1,b\n";
  const std::string a =
      programme("a", "2350", "Letzte vor Mitternacht") +
      "<programme channel=\"a\" start=\"200310140030 +0000\"><title>Am zweiten Tag</title></programme>\n";
  // More programmes at one time than the image holds.
  std::string b;
  for (int i = 0; i < 8000; ++i) {
    b += programme("b", "2355", "Sendung " + std::to_string(i) + " mit einem Titel, der recht viel Platz braucht",
                   " stop=\"200310140000 +0000\"");
  }
  // Taken before the day is refused, or after.
  for (const std::string& listing : {"<tv>" + a + b + "</tv>", "<tv>" + b + a + "</tv>"}) {
    const Converted converted = convert(sender, listing);
    EXPECT_NE(converted.err.find("es enth\xE4lt vom 13.10.2003 nur einen Teil"), std::string::npos) << converted.err;
    EXPECT_EQ(durations_in(converted.image).at("Letzte vor Mitternacht"), "0:40");
  }
}

}  // namespace
}  // namespace korvan
