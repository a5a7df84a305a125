/*
 * Checks the record of programmes whose channel the channel table does not know, and the German
 * report made from it. Programmes are added by display name and optional id, then counted and
 * listed with the busiest channels first, as lines to complete for sender.txt. The helpers that
 * build such a line and that find the channel in an air-time line are tested on their own.
 */
#include "guide/unknown_channels.h"

#include <gtest/gtest.h>

#include <string>

#include "common/shown_input.h"

namespace korvan {
namespace {

TEST(UnknownChannelsTest, ReportListsChannelsByProgrammesWithReadySenderLines) {
  UnknownChannels unknown;
  EXPECT_EQ(unknown.report(), "");
  unknown.add_programme("Sky Krimi");
  unknown.add_programme("Tele 5");
  unknown.add_programme("Tele 5");
  unknown.add_programme("ZDFneo", "zdfneo.de");
  unknown.add_programme("ZDF neo", "ZDFNEO.de");  // the same id: the first name stays
  unknown.add_programme("", "arte.de");            // no display name: the id names it
  EXPECT_EQ(unknown.channel_count(), 4u);
  EXPECT_EQ(unknown.programme_count(), 6);
  // Tele 5 counts twice by its name alone and ZDFneo twice by its id in either case, so six
  // programmes make four channels.
  EXPECT_EQ(unknown.report(),
            "Sender, die die Sendertabelle nicht kennt: 4 mit 6 Sendungen, die nicht ins Abbild kamen.\n"
            "Je eine Zeile f\xFCr sender.txt (vorn die Zahl der Sendungen); SID, TSID und ONID\n"
            "durch die Nummern des Senders ersetzen:\n"
            "      2  Tele 5: ,SID,TSID,ONID\n"
            "      2  ZDFneo: ,SID,TSID,ONID,zdfneo.de\n"
            "      1  Sky Krimi: ,SID,TSID,ONID\n"
            "      1  arte.de: ,SID,TSID,ONID,arte.de\n");
  unknown.clear();
  EXPECT_TRUE(unknown.empty());
  EXPECT_EQ(unknown.report(), "");
}

TEST(UnknownChannelsTest, BeyondTwentyChannelsTheRestIsCounted) {
  UnknownChannels unknown;
  for (int channel = 0; channel < 23; ++channel) {
    // Channel Kn gets n + 1 programmes. K22 down to K3 fill the twenty lines, which leaves K0, K1
    // and K2 with 1 + 2 + 3 = 6.
    for (int programme = 0; programme <= channel; ++programme) unknown.add_programme("K" + std::to_string(channel));
  }
  const std::string report = unknown.report();
  EXPECT_NE(report.find("     23  K22: ,SID"), std::string::npos);
  EXPECT_NE(report.find("      4  K3: ,SID"), std::string::npos);
  // The colon keeps K20 to K22, which are listed, from matching.
  EXPECT_EQ(report.find("K2: "), std::string::npos);
  EXPECT_TRUE(report.ends_with("\nund 3 weitere Sender mit 6 Sendungen\n")) << report;

  UnknownChannels one_more;
  for (int channel = 0; channel <= 20; ++channel) one_more.add_programme("K" + std::to_string(channel));
  EXPECT_TRUE(one_more.report().ends_with("\nund 1 weiterer Sender mit 1 Sendung\n"));
}

TEST(UnknownChannelsTest, SenderLineKeepsUmlautsAndLosesCommas) {
  EXPECT_EQ(sender_line_template("M\xFC" "nchen TV", ""), "M\xFC" "nchen TV: ,SID,TSID,ONID");
  // A comma separates the fields of the line, so one in a name becomes a blank, here beside the
  // blank already there.
  EXPECT_EQ(sender_line_template("Kino, Kultur", "kk.de"), "Kino  Kultur: ,SID,TSID,ONID,kk.de");
}

TEST(UnknownChannelsTest, AnOverlongNameOrIdIsCutInTheReport) {
  const std::string huge_id(50 * 1024 * 1024, 'i');
  const std::string huge_name(40000, 'N');
  UnknownChannels channels;
  channels.add_programme(huge_name, huge_id);
  channels.add_programme("Kurz", huge_id);
  const std::string report = channels.report();
  EXPECT_LT(report.size(), std::size_t{1000});
  // Both programmes share the id, so the count is 2 and the first name stays; \x85 is the ellipsis
  // of Windows-1252.
  const std::string line = "      2  " + std::string(kShownInputBytes, 'N') + "\x85: ,SID,TSID,ONID," +
                           std::string(kShownInputBytes, 'i') + "\x85\n";
  EXPECT_TRUE(report.ends_with(line)) << report;
}

TEST(UnknownChannelsTest, AirTimeLinesNameTheirChannel) {
  struct Case {
    std::string line;
    std::string channel;
  };
  // A name counts only when a colon and then both date and time follow it.
  const Case cases[] = {
      {"Sky Krimi: 15.10./20:15", "Sky Krimi"},
      {"Tele 5: 15.10./20:15 - 16.10./01:30", "Tele 5"},
      {"Hinweis: Die Sendung entf\xE4llt.", ""},
      {"Ein Film: mit Pause", ""},
      {": 15.10./20:15", ""},
      {"Ohne Zeit: 15.10.", ""},
      {"Kein Doppelpunkt 15.10./20:15", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(air_time_line_channel(c.line), c.channel) << c.line;
}

}  // namespace
}  // namespace korvan
