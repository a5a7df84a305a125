// Whole-process tests of korvan-channels: from a listing and a channel map
// to a "sender.txt" and from there, through korvan, to an image that holds
// every mapped channel's events; the bounds of the written file; maps that
// are refused; and the choice of channels that holds a number of days.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "check/image_validator.h"
#include "image_check.h"
#include "packing.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

// Today for every run: 13 October 2003; the listings start on the 14th.
constexpr int kFirstDay = 14;

// Fixes the date and the time zone, so results do not depend on the machine's clock. File names in
// the tests' command lines are relative to the working directory set here.
ProcessOptions in_utc(const TempDir& dir) {
  ProcessOptions options;
  options.working_dir = dir.path();
  options.env = {{"KORVAN_TODAY", "2003-10-13"}, {"TZ", "UTC"}};
  return options;
}

struct ListingChannel {
  std::string id;
  std::string name;
};

// `per_day` programmes a day on `days` days from October `first_day` for
// every channel, each with its own title, made `title_bytes` long.
std::string listing_of(const std::vector<ListingChannel>& channels, int days, int per_day, std::size_t title_bytes = 0,
                       int first_day = kFirstDay) {
  // All channel elements come first, then the programmes channel by channel. With `days` 0 the
  // result holds channels alone.
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
  for (const ListingChannel& c : channels) {
    text += "<channel id=\"" + c.id + "\"><display-name>" + c.name + "</display-name></channel>\n";
  }
  char time[40];
  for (std::size_t i = 0; i < channels.size(); ++i) {
    for (int day = 0; day < days; ++day) {
      for (int p = 0; p < per_day; ++p) {
        // Spreads the starts evenly in whole minutes: 3 a day gives 00:00, 08:00 and 16:00; 44 a
        // day gives steps of 32 minutes, the last at 22:56. The division stands inside the loop,
        // so `per_day` 0 never reaches it.
        const int minutes = p * (24 * 60 / per_day);
        std::snprintf(time, sizeof time, "200310%02d%02d%02d00 +0000", first_day + day, minutes / 60, minutes % 60);
        // Channel, day and programme index make the title unique, as in "T0-1-2". Padding only
        // lengthens: a title already longer than `title_bytes` stays whole.
        std::string title = "T" + std::to_string(i) + "-" + std::to_string(day) + "-" + std::to_string(p);
        if (title.size() < title_bytes) title.append(title_bytes - title.size(), 'x');
        text += "<programme channel=\"" + channels[i].id + "\" start=\"" + time + "\"><title>" + title +
                "</title></programme>\n";
      }
    }
  }
  return text + "</tv>\n";
}

// The three ids go into the reference in hexadecimal, while sender.txt holds them in decimal:
// 1000, 100 and 1 become 3E8:64:1 here and are expected as 1000,100,1 in the row.
std::string map_line(const std::string& id, int sid, int tsid, int onid, const std::string& name_space) {
  char reference[96];
  std::snprintf(reference, sizeof reference, "1:0:19:%X:%X:%X:%s:0:0:0:", sid, tsid, onid, name_space.c_str());
  return "  <channel id=\"" + id + "\">" + reference + "</channel>\n";
}

using Service = std::tuple<int, int, int>;  // SID, TSID, ONID

// The SID alone keeps the services apart; the TSID moves on every 20 channels, so channel 25 is
// {1025, 101, 1} and the image has to hold several networks.
Service service_of(int channel) { return {1000 + channel, 100 + channel / 20, 1}; }

// The days (day numbers) with events of every service in an image file.
std::map<Service, std::set<int>> days_by_service(const std::string& bytes) {
  const check::ImageCheck check = check::check_image(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(check.valid());
  std::map<Service, std::set<int>> days;
  for (const check::NetworkGroup& network : check.contents.networks) {
    for (const check::ServiceGroup& service : network.services) {
      // The entry is made even when no day has events, so a service without events still counts in
      // the size of the map, with an empty set.
      std::set<int>& held = days[{service.service_id, network.transport_stream_id, network.original_network_id}];
      for (const check::DayGroup& day : service.days) {
        if (!day.events.empty()) held.insert(day.day_number);
      }
    }
  }
  return days;
}

// Day number of October `day` 2003 (a Modified Julian Date).
int october(int day) { return 52927 - 15 + day; }

// Splits at CR LF only; a lone LF stays inside its line. A final CR LF adds no empty line, and a
// last line without an ending is kept.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(ChannelsTool, ListingAndMapGiveASenderFileWithWhichKorvanConvertsEveryMappedChannel) {
  // 300 channels; the last ten are not in the map, channel 5 only at 13E.
  // Channel 0's name has a comma, channels 1 and 2 have one name in two
  // letter cases.
  std::vector<ListingChannel> channels;
  for (int i = 0; i < 300; ++i) channels.push_back({"sender" + std::to_string(i) + ".de", "Sender " + std::to_string(i)});
  // The comma separates the fields of a sender.txt row, so it cannot stay in a name. It is
  // expected as a space, which gives two spaces together with the one already there.
  channels[0].name = "Sport, Spiel";
  channels[1].name = "Doppel";
  channels[2].name = "DOPPEL";
  std::string map = "<?xml version=\"1.0\"?>\n<channels>\n  <!-- Deutschland -->\n";
  // This entry matches no channel of the listing, and the row count below shows that it adds no
  // row.
  map += "  <channel id=\"marker\">1:64:0:0:0:0:0:0:0:0::Deutschland</channel>\n";
  for (int i = 0; i < 290; ++i) {
    const auto [sid, tsid, onid] = service_of(i);
    // Ids in the map's own letter case; another place before, an HD line after.
    const std::string id = i % 3 == 0 ? "SENDER" + std::to_string(i) + ".DE" : channels[i].id;
    // The entries around the wanted one have SIDs 5000 and 7000 higher, so a wrong choice shows
    // both in the row and in the image.
    map += map_line(id, sid + 5000, tsid, onid, "820000");
    // Channel 5 thus counts as unknown along with the ten channels missing from the map: 11
    // channels with 2 days of 3 programmes each are the 66 programmes reported.
    if (i == 5) continue;
    map += map_line(id, sid, tsid, onid, "C00000");
    map += map_line(id, sid + 7000, tsid, onid, "C01234");
  }
  map += "</channels>\n";

  TempDir dir;
  dir.write("liste.xml", listing_of(channels, 2, 3));
  dir.write("kanalliste.xml.gz", gzip_packed(map));
  const ProcessResult written =
      run_process({channels_path(), "--map", "kanalliste.xml.gz", "-o", "sender.txt", "liste.xml"}, in_utc(dir));
  ASSERT_EQ(written.exit_status, 0) << written.err;
  // Reports go to standard error. Standard output has to stay free for the rows, which `-o -`
  // writes there.
  EXPECT_EQ(written.out, "");
  // The unknown channels in the shape of korvan's report, with their counts.
  EXPECT_NE(written.err.find("nicht kennt: 11 mit 66 Sendungen"), std::string::npos) << written.err;
  EXPECT_NE(written.err.find("      6  Sender 5: ,SID,TSID,ONID,sender5.de\n"), std::string::npos) << written.err;
  EXPECT_NE(written.err.find("Sender 299: ,SID,TSID,ONID,sender299.de"), std::string::npos) << written.err;

  const std::string sender = dir.read("sender.txt");
  const std::vector<std::string> lines = lines_of(sender);
  // 290 mapped channels less channel 5 give 289 rows; the 62 built-in rows follow them, beginning
  // with PREMIERE START.
  ASSERT_EQ(lines.size(), 289u + 62u);
  // The id is written as the listing spells it, although the map has it as SENDER0.DE.
  EXPECT_EQ(lines[0], "Sport  Spiel: ,1000,100,1,sender0.de");
  EXPECT_EQ(lines[1], "Doppel: ,1001,100,1,sender1.de");
  // Names that differ only in letter case count as equal, so the second one gets a number.
  EXPECT_EQ(lines[2], "DOPPEL (2): ,1002,100,1,sender2.de");
  // Channel 5 has no row, so from here on a row's index is one less than its channel number.
  EXPECT_EQ(lines[5], "Sender 6: ,1006,100,1,sender6.de");
  EXPECT_EQ(lines[289], "PREMIERE START: ,8,2,133");

  // `-o -` writes the same bytes; an existing file stays without --force.
  const ProcessResult to_stdout =
      run_process({channels_path(), "--map", "kanalliste.xml.gz", "-o", "-", "liste.xml"}, in_utc(dir));
  EXPECT_EQ(to_stdout.exit_status, 0);
  EXPECT_EQ(to_stdout.out, sender);
  dir.write("alt.txt", "ARD: ,1,2,3\n");
  const ProcessResult kept =
      run_process({channels_path(), "--map", "kanalliste.xml.gz", "-o", "alt.txt", "liste.xml"}, in_utc(dir));
  EXPECT_EQ(kept.exit_status, 1);
  EXPECT_EQ(dir.read("alt.txt"), "ARD: ,1,2,3\n");
  const ProcessResult forced = run_process(
      {channels_path(), "--map", "kanalliste.xml.gz", "-o", "alt.txt", "--force", "liste.xml"}, in_utc(dir));
  EXPECT_EQ(forced.exit_status, 0);
  EXPECT_EQ(dir.read("alt.txt"), sender);

  // The sender.txt written by the first run lies in the working directory, and this conversion
  // works with it.
  const ProcessResult converted = run_process({korvan_path(), "liste.xml", "COM0"}, in_utc(dir));
  ASSERT_EQ(converted.exit_status, 0) << converted.err;
  EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
  const std::map<Service, std::set<int>> days = days_by_service(dir.read("filminfo.bin"));
  // The built-in rows add no service to the image, because the listing has no programmes for them.
  EXPECT_EQ(days.size(), 289u);
  for (int i = 0; i < 290; ++i) {
    if (i == 5) continue;
    const auto found = days.find(service_of(i));
    ASSERT_NE(found, days.end()) << i;
    // The expected day numbers are 52926 and 52927, for 14 and 15 October.
    EXPECT_EQ(found->second, (std::set<int>{october(kFirstDay), october(kFirstDay + 1)})) << i;
  }
}

TEST(ChannelsTool, MoreRowsThanSenderTxtHoldsAreRefused) {
  std::vector<ListingChannel> channels;
  std::string map = "<channels>\n";
  // One channel more than the 2043 rows that fit. SIDs start at 1, so none of them is 0.
  for (int i = 0; i < 2044; ++i) {
    channels.push_back({"k" + std::to_string(i), "K " + std::to_string(i)});
    map += map_line(channels.back().id, i + 1, 1, 1, "C00000");
  }
  map += "</channels>\n";
  TempDir dir;
  // No programmes are needed: the limit concerns rows, and channel elements alone are enough to
  // make them.
  dir.write("liste.xml", listing_of(channels, 0, 0));
  dir.write("kanalliste.xml", map);
  // With the built-in rows, or 2044 rows of the map alone: too many.
  for (const bool only : {false, true}) {
    // Without --only the 62 built-in rows come on top of the 2044; with it the chosen channels
    // stand alone and are still one too many.
    std::vector<std::string> argv = {channels_path(), "--map", "kanalliste.xml", "-o", "sender.txt", "liste.xml"};
    if (only) {
      std::string names;
      // Channels are chosen by id here and by display name in the last run, so both forms of the
      // list are covered, as is a line starting with #.
      for (const ListingChannel& c : channels) names += c.id + "\n";
      dir.write("nur.txt", names);
      // The options go directly behind the program path, before the arguments already there.
      argv.insert(argv.begin() + 1, {"--only", "nur.txt"});
    }
    const ProcessResult r = run_process(argv, in_utc(dir));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("sender.txt fasst h\xF6" "chstens 2043"), std::string::npos) << r.err;
    // A refused run must leave no file behind. The last run relies on this too, since it writes
    // the same name without --force.
    EXPECT_FALSE(dir.exists("sender.txt"));
  }
  // 2043 rows fit.
  std::string names = "# the first 2043\n";
  for (int i = 0; i < 2043; ++i) names += channels[i].name + "\n";
  dir.write("nur.txt", names);
  const ProcessResult r = run_process(
      {channels_path(), "--map", "kanalliste.xml", "--only", "nur.txt", "-o", "sender.txt", "liste.xml"}, in_utc(dir));
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // Exactly 2043 rows also shows that --only leaves the built-in rows out.
  EXPECT_EQ(lines_of(dir.read("sender.txt")).size(), 2043u);
}

TEST(ChannelsTool, BrokenOrHostileMapsAreRefused) {
  TempDir dir;
  dir.write("liste.xml", listing_of({{"zdf.de", "ZDF"}}, 1, 1));
  const std::string good = "<channels>" + map_line("zdf.de", 1, 2, 3, "C00000") + "</channels>";
  // Cutting 20 bytes off the end damages the packed data. It is stored under a plain .xml name, so
  // the expected message also shows that packing is recognised by content, not by name.
  const std::string packed = xz_packed(good);
  struct Case {
    std::string map;
    std::string message;
  };
  const Case cases[] = {
      {"<!DOCTYPE channels [<!ENTITY a \"x\">]><channels/>", "DOCTYPE mit eigenen Deklarationen"},
      {"<channels>" + std::string(70 * 3, ' ') + "</channels", "Datei endet mitten im XML"},
      {"<tv/>", "Wurzelelement ist nicht channels"},
      {packed.substr(0, packed.size() - 20), "gepackte Daten sind besch\xE4" "digt"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same map file, and none may create sender.txt; an existing one
    // would hide a wrong write in the next case.
    dir.write("kanalliste.xml", c.map);
    const ProcessResult r =
        run_process({channels_path(), "--map", "kanalliste.xml", "-o", "sender.txt", "liste.xml"}, in_utc(dir));
    EXPECT_EQ(r.exit_status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("'kanalliste.xml'"), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("sender.txt"));
  }
  const ProcessResult missing =
      run_process({channels_path(), "--map", "fehlt.xml", "-o", "sender.txt", "liste.xml"}, in_utc(dir));
  EXPECT_EQ(missing.exit_status, 1);
  const ProcessResult bad_place = run_process(
      {channels_path(), "--map", "fehlt.xml", "--position", "19.2X", "-o", "-", "liste.xml"}, in_utc(dir));
  // The map is missing in this call as well, yet the status is 2 for a faulty call, not 1: the
  // position is refused before the missing map counts.
  EXPECT_EQ(bad_place.exit_status, 2);
  // --days reads the listings again, which a pipe cannot give.
  dir.write("kanalliste.xml", good);
  // The listing comes through standard input, so it can be read only once.
  ProcessOptions piped = in_utc(dir);
  piped.input = listing_of({{"zdf.de", "ZDF"}}, 1, 1);
  const ProcessResult once = run_process(
      {channels_path(), "--map", "kanalliste.xml", "--days", "7", "-o", "sender.txt", "/dev/stdin"}, piped);
  EXPECT_EQ(once.exit_status, 1);
  EXPECT_NE(once.err.find("'/dev/stdin' ist keine Datei"), std::string::npos) << once.err;
  const ProcessResult without_days =
      run_process({channels_path(), "--map", "kanalliste.xml", "-o", "sender.txt", "/dev/stdin"}, piped);
  EXPECT_EQ(without_days.exit_status, 0) << without_days.err;
  // The 20 bytes are the whole first row including its CR LF; the built-in rows follow it.
  EXPECT_EQ(dir.read("sender.txt").substr(0, 20), "ZDF: ,1,2,3,zdf.de\r\n");
}

// With no map given, the tool prints a table instead of rows. The second programme has neither a
// stop time nor a zone, which accounts for the 1 under "ohne Ende" and for "ohne" beside +0200.
TEST(ChannelsTool, SummaryOfAListing) {
  TempDir dir;
  dir.write("liste.xml",
            "<tv><channel id=\"zdf.de\"><display-name>ZDF</display-name></channel>"
            "<programme channel=\"zdf.de\" start=\"20031015201500 +0200\" stop=\"20031015220000 +0200\"><title>A</title></programme>"
            "<programme channel=\"zdf.de\" start=\"20031017201500\"><title>B</title></programme></tv>");
  const ProcessResult r = run_process({channels_path(), "liste.xml"}, in_utc(dir));
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Kennung   Name  Sendungen  erster Tag  letzter Tag  ohne Ende  Zeitzonen\n"
            "zdf.de    ZDF           2  15.10.2003  17.10.2003           1  +0200, ohne\n"
            "Zusammen: 1 Sender, 2 Sendungen vom 15.10.2003 bis 17.10.2003, 1 ohne brauchbares Ende\n");
}

TEST(ChannelsTool, DaysChoosesTheLongestPrefixThatHoldsThem) {
  // 60 channels over 14 days from today, 44 programmes a day, each with a
  // title of its own of 60 bytes: the titles of all 60 fill the image on
  // the third day.
  std::vector<ListingChannel> channels;
  std::string map = "<channels>\n";
  for (int i = 0; i < 60; ++i) {
    channels.push_back({"kanal" + std::to_string(i) + ".de", "Kanal " + std::to_string(i)});
    const auto [sid, tsid, onid] = service_of(i);
    map += map_line(channels.back().id, sid, tsid, onid, "C00000");
  }
  map += "</channels>\n";
  TempDir dir;
  // Starts on the 13th, which is today in these runs, so the days counted "ab heute" all have
  // programmes. One day of all channels holds 60 * 44 = 2640 titles, or 158400 bytes of title
  // text.
  dir.write("liste.xml", listing_of(channels, 14, 44, 60, 13));
  dir.write("kanalliste.xml", map);
  const ProcessResult r = run_process(
      {channels_path(), "--map", "kanalliste.xml", "--days", "7", "-o", "sender.txt", "liste.xml"}, in_utc(dir));
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.err.find("Mit 60 Sendern h\xE4lt das Abbild 2 ganze Tage ab heute (bis einschlie\xDF" "lich 14.10.2003)"),
            std::string::npos)
      << r.err;
  const std::string said = "F\xFCr 7 ganze Tage: nur die ersten ";
  const std::size_t at = r.err.find(said);
  ASSERT_NE(at, std::string::npos) << r.err;
  // The number is read from the message because it depends on how tightly the image packs. stoi
  // stops at the first character behind the digits.
  const int prefix = std::stoi(r.err.substr(at + said.size()));
  // The checks below need both bounds: under 60 there is a first omitted channel to name, and a
  // channel to add for the final run.
  ASSERT_GT(prefix, 1);
  ASSERT_LT(prefix, 60);
  // Channels count from 0, so a prefix of n keeps 0 to n-1, and the first one left out is "Kanal
  // n".
  EXPECT_NE(r.err.find("Ausgelassen (" + std::to_string(60 - prefix) + " Sender):\n  Kanal " + std::to_string(prefix) +
                       " (kanal" + std::to_string(prefix) + ".de)\n"),
            std::string::npos)
      << r.err;
  const std::vector<std::string> lines = lines_of(dir.read("sender.txt"));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(prefix) + 62u);
  EXPECT_EQ(lines[static_cast<std::size_t>(prefix)], "PREMIERE START: ,8,2,133");

  // korvan with exactly those rows: every chosen channel has the 7 days.
  const ProcessResult converted = run_process({korvan_path(), "liste.xml", "COM0"}, in_utc(dir));
  ASSERT_EQ(converted.exit_status, 0) << converted.err;
  std::map<Service, std::set<int>> days = days_by_service(dir.read("filminfo.bin"));
  // Checked before the loop, because days[...] adds an empty entry for a service it does not find.
  EXPECT_EQ(days.size(), static_cast<std::size_t>(prefix));
  for (int i = 0; i < prefix; ++i) {
    const std::set<int>& held = days[service_of(i)];
    // Seven days from today: 13 to 19 October.
    for (int day = 13; day < 20; ++day) EXPECT_TRUE(held.contains(october(day))) << i << " " << day;
  }
  // One channel more and the seventh day is no longer whole.
  std::string sender;
  // The bound is inclusive, which makes prefix + 1 rows. They are written by hand because the tool
  // itself would not choose that many.
  for (int i = 0; i <= prefix; ++i) {
    const auto [sid, tsid, onid] = service_of(i);
    sender += channels[static_cast<std::size_t>(i)].name + ": ," + std::to_string(sid) + "," + std::to_string(tsid) +
              "," + std::to_string(onid) + "," + channels[static_cast<std::size_t>(i)].id + "\r\n";
  }
  dir.write("sender.txt", sender);
  const ProcessResult one_more = run_process({korvan_path(), "liste.xml", "COM0"}, in_utc(dir));
  // An image that cannot take every programme is still a successful conversion, so only its
  // contents tell the difference.
  ASSERT_EQ(one_more.exit_status, 0) << one_more.err;
  days = days_by_service(dir.read("filminfo.bin"));
  bool seventh_day_whole = true;
  // One channel without events on 19 October, the seventh day, is enough to make the result false.
  // This shows that the chosen prefix was the longest possible, not merely one that fits.
  for (int i = 0; i <= prefix; ++i) seventh_day_whole = seventh_day_whole && days[service_of(i)].contains(october(19));
  EXPECT_FALSE(seventh_day_whole);
}

}  // namespace
}  // namespace korvan::testing
