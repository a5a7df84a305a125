// Transport streams through the course of a conversion: the worked example
// as one EIT event, which copy of an event wins, the tables read, local
// times across the clock change, services without a table row, and a
// stream without readable event information.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "guide/conversion.h"
#include "guide/guide_recognition.h"
#include "guide/stream_intake.h"
#include "common/dates.h"
#include "image/records.h"
#include "tests/dvb_stream.h"
#include "tests/fixtures.h"
#include "tests/packing.h"
#include "tests/test_zones.h"

namespace korvan {
namespace {

using testing::Bytes;
using testing::bytes_of;
using testing::EitEvent;
using testing::EitSection;

// The date shared by the events in these tests, as a Modified Julian Date. In hexadecimal 52927 is
// CEBF, the day that the expected lines show.
constexpr std::uint16_t kMjd15Oct2003 = 52927;

// What one whole conversion leaves behind: its outcome and image in `result`, and what it wrote to
// the console's two outputs. It holds copies, so it outlives the console and the table, which are
// local to convert().
struct StreamRun {
  ConversionResult result;
  std::string out;
  std::string err;
};

// Runs the whole conversion, image and messages included, for the tests that check those. Takes
// one or two guides, since there are only two names to give them. The messages name a guide by its
// position, so a complaint about the second one says 'zwei.ts'.
StreamRun convert(const std::vector<std::string>& guides, const std::string& sender = "") {
  ChannelTable table;
  // Without a sender text the table keeps what it was constructed with. The tests that pass none
  // still expect events of service 28006 to be committed, so they depend on that table having a
  // row for it.
  if (!sender.empty()) table.load_sender_text(sender);
  const testing::BerlinZone2003 zone;
  // Today is 13 October 2003, two days before the events at kMjd15Oct2003. The clock is fixed so
  // that the results don't depend on the day the tests run.
  FixedClock clock(CalendarDate{2003, 10, 13}, &zone);
  CaptureConsole console;
  Conversion conversion(table, clock, console);
  GuidesInMemory memory;
  const std::string names[] = {"eins.ts", "zwei.ts"};
  for (std::size_t i = 0; i < guides.size(); ++i) memory.add(names[i], guides[i]);
  StreamRun run;
  run.result = conversion.convert(memory, names[0], guides.size() > 1 ? names[1] : "", nullptr);
  run.out = console.out_text;
  run.err = console.err_text;
  return run;
}

// The events the guides give, in commit order, as
// "service day hh:mm flags duration title/subtitle": the guides' intakes
// and the commit without the image, whose making consumes the stores.
std::vector<std::string> committed_events(const std::vector<std::string>& guides, const std::string& sender = "") {
  ChannelTable table;
  if (!sender.empty()) table.load_sender_text(sender);
  const testing::BerlinZone2003 zone;
  FixedClock clock(CalendarDate{2003, 10, 13}, &zone);
  CaptureConsole console;
  ProgrammeCommit commit(console, Algorithms::fast);
  UnknownChannels unknown;
  ListingIntake listings(table, clock, unknown);
  StreamIntake streams(table, clock, unknown);
  commit.begin();
  // Both intakes begin at the same day as the fixed clock above, 13 October. Change the three
  // dates together.
  listings.begin(modified_julian_date(2003, 10, 13));
  streams.begin(modified_julian_date(2003, 10, 13));
  for (const std::string& guide : guides) {
    // The kind is found from the bytes alone, so a test can mix listings and streams in one vector
    // without saying which is which.
    RecognisedGuide recognised = recognise_guide(std::make_unique<MemorySource>(guide), false);
    if (recognised.kind == GuideKind::stream) {
      streams.read(*recognised.bytes, recognised.stream_layout);
    } else {
      XmltvError error;
      EXPECT_TRUE(listings.read(*recognised.bytes, "tv.xml", &error));
    }
  }
  // Handed over once, after every guide was read. Until then the events of all streams share one
  // set of keys, which lets a later stream replace an event of an earlier one. It has to come
  // before the commit, which takes the events from `listings`.
  streams.hand_over(listings);
  listings.commit(commit);
  std::vector<std::string> events;
  const EpgStores& stores = commit.stores();
  for (std::int32_t i = 0; i < stores.event_count; ++i) {
    const EventEntry& e = stores.events[i];
    const TitleKey key = title_record_key(stores.title_pool + e.title_offset);
    char head[64];
    // The day and the duration are printed as hexadecimal digits, the service, start and flags in
    // decimal. An event of one hour at 18:15 UTC on 15 October 2003 reads "28006 CEBF 20:15 0 1:00
    // A/": Berlin is two hours ahead of UTC on that day, and the empty subtitle leaves the slash
    // at the end.
    std::snprintf(head, sizeof head, "%u %04X %02u:%02u %u %X:%02X ", e.service_id, e.day_number, e.hour, e.minute,
                  e.av_flags, key.duration_hours, key.duration_minutes);
    events.push_back(std::string(head) + std::string(key.title) + "/" + std::string(key.subtitle));
  }
  return events;
}

// An event of one hour with a title and no subtitle. The hour and minute are UTC, as in any EIT,
// so the expected local times lie one or two hours later. Nothing is checked here: hour 24 goes
// through as it is, which one case below uses.
EitEvent event(std::uint16_t id, std::uint16_t mjd, int hour, int minute, const std::string& title) {
  EitEvent e;
  e.event_id = id;
  e.mjd = mjd;
  e.hour = hour;
  e.minute = minute;
  e.duration_hours = 1;
  e.descriptors = testing::short_event("deu", bytes_of(title), {});
  return e;
}

// The sections on PID 0x12 behind a few video packets, then the SDT.
std::string stream(const std::vector<Bytes>& eit_sections, const std::vector<Bytes>& sdt_sections = {}) {
  // One writer for each PID takes all of its sections. The SDT follows the events, so a service's
  // name arrives only after its events were kept. With no SDT sections nothing is added: two short
  // EIT sections give 5 + 2 = 7 packets, the number one expected message below counts.
  testing::PidWriter eit(testing::kEitPid);
  testing::PidWriter sdt(testing::kSdtPid);
  Bytes s = testing::video_packets(5);
  s += eit.packets(eit_sections);
  s += sdt.packets(sdt_sections);
  return testing::as_string(s);
}

// A section of the schedule by default (table id 0x50). Two sections made this way differ only in
// what the caller passes, so with the same events and version they are an unchanged repetition.
EitSection section(std::vector<EitEvent> events, std::uint8_t table_id = 0x50, int version = 0) {
  EitSection s;
  s.table_id = table_id;
  s.version = version;
  s.events = std::move(events);
  return s;
}

// Gives the section a number of its own, so that it stands beside section 0 of the same table
// instead of being a newer copy of it. Both last numbers are raised with it, because a section
// number must not exceed them.
EitSection numbered(EitSection s, int section_number) {
  s.section_number = section_number;
  s.last_section_number = section_number;
  s.segment_last_section_number = section_number;
  return s;
}

// The event behind testing::kNachtzugImage. The image is compared byte for byte, so any change to
// a value here needs a matching one there. The descriptors are appended to one loop, in the order
// they are sent.
std::string nachtzug_stream() {
  EitEvent e;
  e.event_id = 0x1234;
  e.mjd = kMjd15Oct2003;
  e.hour = 18;
  e.minute = 15;
  e.duration_hours = 1;
  e.duration_minutes = 45;
  e.descriptors = testing::short_event("deu", bytes_of("Nachtzug"), bytes_of("Teil 1"));
  e.descriptors += testing::extended_event(0, 0, "deu", bytes_of("Ein Krimi"));
  e.descriptors += testing::content(0x17);
  e.descriptors += testing::component(0x1, 0x03);
  e.descriptors += testing::component(0x2, 0x03);
  return stream({testing::eit_section(section({e}))});
}

TEST(StreamIntake, TheWorkedExampleAsOneEitEventGivesItsImage) {
  const std::string ts = nachtzug_stream();
  const Bytes packets(ts.begin(), ts.end());
  // The same packets three times: plain, as M2TS and packed with gzip. All must give the identical
  // image and message, so the packing may not show in the result.
  for (const std::string& guide : {ts, testing::as_string(testing::m2ts(packets)), testing::gzip_packed(ts)}) {
    const StreamRun run = convert({guide});
    EXPECT_EQ(run.result.outcome, ConversionOutcome::image_written);
    EXPECT_EQ(std::string(run.result.image.begin(), run.result.image.end()), testing::kNachtzugImage);
    EXPECT_EQ(run.err, testing::kNachtzugCoverageLine);
  }
}

TEST(StreamIntake, TheLastScheduleCopyOfAnEventWins) {
  // By default every event made here has id 1 on the same service and therefore the same key: each
  // is a copy of the others. Cases that need separate events pass another id.
  const auto one = [](const std::string& title, int hour = 18, std::uint16_t id = 1) {
    return event(id, kMjd15Oct2003, hour, 15, title);
  };
  // The expected events stand in order of their start, and those with equal starts in stream
  // order. That makes the position of an event visible: "Zwei" before "Eins", both at 20:15, shows
  // that the repeated section moved "Eins" behind "Zwei". In the present/following case "Plan"
  // holds id 1 against "Jetzt", while "Anders" replaces "Danach" for id 2, as no schedule section
  // gives that one.
  const struct {
    const char* what;
    std::vector<Bytes> sections;
    std::vector<std::string> events;
  } cases[] = {
      {"repetition", {testing::eit_section(section({one("A")})), testing::eit_section(section({one("A")}))},
       {"28006 CEBF 20:15 0 1:00 A/"}},
      {"version wraps from 31 to 0",
       {testing::eit_section(section({one("Alt")}, 0x50, 31)), testing::eit_section(section({one("Neu")}, 0x50, 0))},
       {"28006 CEBF 20:15 0 1:00 Neu/"}},
      {"a later copy of an older version still wins",
       {testing::eit_section(section({one("Neu")}, 0x50, 5)), testing::eit_section(section({one("Alt")}, 0x50, 4))},
       {"28006 CEBF 20:15 0 1:00 Alt/"}},
      {"the start moved", {testing::eit_section(section({one("A", 18)})), testing::eit_section(section({one("A", 19)}))},
       {"28006 CEBF 21:15 0 1:00 A/"}},
      // A section that comes again unchanged is not read again, yet its
      // events stand where it came; read again once one of them was given
      // anew by another section; of a new version, the events it no
      // longer gives stay where the old one put them.
      {"an unchanged section seen again, after another gave its event anew",
       {testing::eit_section(section({one("A")})), testing::eit_section(numbered(section({one("B")}), 1)),
        testing::eit_section(section({one("A")}))},
       {"28006 CEBF 20:15 0 1:00 A/"}},
      {"an unchanged section seen again puts its events later in stream order",
       {testing::eit_section(section({one("Eins")})), testing::eit_section(numbered(section({one("Zwei", 18, 2)}), 1)),
        testing::eit_section(section({one("Eins")}))},
       {"28006 CEBF 20:15 0 1:00 Zwei/", "28006 CEBF 20:15 0 1:00 Eins/"}},
      {"an event a new version no longer gives stays where it was",
       {testing::eit_section(section({one("Eins"), one("Drei", 18, 3)})),
        testing::eit_section(numbered(section({one("Zwei", 18, 2)}), 1)),
        testing::eit_section(section({one("Eins")}, 0x50, 1))},
       {"28006 CEBF 20:15 0 1:00 Drei/", "28006 CEBF 20:15 0 1:00 Zwei/", "28006 CEBF 20:15 0 1:00 Eins/"}},
      {"present/following gives what no schedule gives",
       {testing::eit_section(section({one("Plan")})), testing::eit_section(section({one("Jetzt"), one("Danach", 20, 2)}, 0x4E)),
        testing::eit_section(section({one("Anders", 21, 2)}, 0x4F))},
       {"28006 CEBF 20:15 0 1:00 Plan/", "28006 CEBF 23:15 0 1:00 Anders/"}},
      {"schedule of other transport streams",
       {testing::eit_section(section({one("Andere")}, 0x6F))}, {"28006 CEBF 20:15 0 1:00 Andere/"}},
      {"a section not yet current",
       {[&] {
          EitSection s = section({one("Bald")});
          // The section has a good CRC but is announced for later, so "Bald" must not appear. The
          // section after it has another event id, which shows that reading goes on.
          s.current = false;
          return testing::eit_section(s);
        }(),
        testing::eit_section(section({one("Jetzt", 19, 2)}))},
       {"28006 CEBF 21:15 0 1:00 Jetzt/"}},
      {"undefined and unreadable starts",
       {[&] {
          EitEvent undefined = one("Undefiniert", 18, 2);
          undefined.undefined_start = true;
          // Hour 24 is no time of day. "A" in the same section is still expected, so an unusable
          // start costs only its own event and not the section.
          EitEvent late = one("Zu spaet", 24, 3);
          return testing::eit_section(section({one("A"), undefined, late}));
        }(),
        [&] {
          // This one has the key of "A" and comes later, yet without a start it may not replace
          // the copy already kept.
          EitEvent undefined = one("Ersetzt nichts");
          undefined.undefined_start = true;
          return testing::eit_section(section({undefined}));
        }()},
       {"28006 CEBF 20:15 0 1:00 A/"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(committed_events({stream(c.sections)}), c.events) << c.what;
  }
}

// A schedule segment sends only some of its section numbers; every section
// that came is read at once, none waits for those that never come.
TEST(StreamIntake, SegmentsWithMissingSectionsAreReadAsTheyCome) {
  std::vector<Bytes> sections;
  // Segments have eight section numbers each: 0 lies in the first, 8 and 9 in the second, 24 in
  // the fourth. Each number also serves as event id and start, 24 giving 03:24 UTC, so the four
  // events have distinct keys and none can replace another.
  for (int number : {0, 8, 9, 24}) {
    EitSection s = section({event(static_cast<std::uint16_t>(number), kMjd15Oct2003, number / 8, number, "S")});
    s.section_number = number;
    s.last_section_number = 31;
    // Announces one more section in the segment than the current one. Sections 1, 10 and 25 are
    // promised this way and never sent.
    s.segment_last_section_number = number + 1;
    sections.push_back(testing::eit_section(s));
  }
  EXPECT_EQ(committed_events({stream(sections)}).size(), 4u);
}

// 26 October 2003: 02:30 comes twice in Berlin, at 00:30 and 01:30 UTC; the
// commit takes them by instant.
TEST(StreamIntake, StartsBecomeLocalTimesAcrossTheClockChange) {
  const std::uint16_t mjd26 = kMjd15Oct2003 + 11;
  // Sent with the later event first, so neither stream order nor the equal local times could give
  // the expected order. 00:30 UTC is 02:30 in summer time and 01:30 UTC is 02:30 in winter time.
  // 23:00 UTC becomes 00:00 of the next day, hence CECB after CECA.
  EXPECT_EQ(committed_events({stream({testing::eit_section(section({event(2, mjd26, 1, 30, "Zweite"),
                                                                   event(1, mjd26, 0, 30, "Erste"),
                                                                   event(3, mjd26, 23, 0, "Abends")}))})}),
            (std::vector<std::string>{"28006 CECA 02:30 0 1:00 Erste/", "28006 CECA 02:30 0 1:00 Zweite/",
                                      "28006 CECB 00:00 0 1:00 Abends/"}));
}

TEST(StreamIntake, TwoStreamsJoinAndTheSecondOnesCopyWins) {
  // Both streams carry the same service and event id, so the kept events must last from one read()
  // to the next and the stream order must go on across them.
  EXPECT_EQ(committed_events({stream({testing::eit_section(section({event(1, kMjd15Oct2003, 18, 0, "Erster")}))}),
                              stream({testing::eit_section(section({event(1, kMjd15Oct2003, 18, 0, "Zweiter")}))})}),
            std::vector<std::string>{"28006 CEBF 20:00 0 1:00 Zweiter/"});
}

TEST(StreamIntake, ServicesWithoutARowAreReportedWithTheirServiceNames) {
  // Puts an event on a service and transport stream of the test's choice. The ids are part of the
  // event's key, so id 1 on 28106 and id 1 on 28107 are different events.
  auto on = [](std::uint16_t sid, std::uint16_t id, const std::string& title) {
    EitSection s = section({event(id, kMjd15Oct2003, 18, 0, title)});
    s.service_id = sid;
    s.transport_stream_id = 1101;
    return testing::eit_section(s);
  };
  testing::SdtService named;
  named.service_id = 28106;
  // The name in UCS-2.
  named.descriptors = testing::service_descriptor(bytes_of("ARD"), Bytes{0x11, 0x00, 'D', 0x00, 'a', 0x00, 's', 0x00,
                                                                          ' ', 0x00, 'E', 0x00, 'r', 0x00, 's',
                                                                          0x00, 't', 0x00, 0xE4});
  // Four events are sent but three are counted: "A2" is a second copy of event 1 on 28106 and
  // replaces "A". That leaves two for 28106 and one for 28107.
  const StreamRun run = convert({stream({on(28106, 1, "A"), on(28106, 2, "B"), on(28107, 1, "C"), on(28106, 1, "A2")},
                                  {testing::sdt_section(0x42, 1101, 1, {named})})},
                          "ZDF: ,28006,1079,1\n");
  // The stream was readable, so it is not refused; its events just belong to services without a
  // row, and nothing is left to write.
  EXPECT_EQ(run.result.outcome, ConversionOutcome::no_event);
  EXPECT_NE(run.err.find("Sender, die die Sendertabelle nicht kennt: 2 mit 3 Sendungen"), std::string::npos) << run.err;
  // Each line gives the count and then the service in the form of a sender text row. 28106 has the
  // name from the SDT, turned from UCS-2 into a single byte for the last letter. The SDT does not
  // list 28107, so its service id stands in for a name.
  EXPECT_NE(run.err.find("      2  Das Erst\xE4: ,28106,1101,1\n      1  Dienst 28107: ,28107,1101,1\n"),
            std::string::npos)
      << run.err;
}

TEST(StreamIntake, AStreamWithoutReadableEventInformationGivesNoImage) {
  EitSection stale = section({event(1, kMjd15Oct2003, 18, 0, "A")});
  // A section that is not current still counts as one with a right CRC, but not as readable. A
  // stream with nothing else has no usable event information.
  stale.current = false;
  Bytes broken = testing::eit_section(section({event(1, kMjd15Oct2003, 18, 0, "A")}));
  // One bit is flipped after the CRC was computed. The length field is untouched, so the section
  // is still put together whole and fails only at its CRC.
  broken[20] ^= 1;
  const std::string listing =
      "<tv><programme start=\"200310151900 +0000\" channel=\"zdf.de\"><title>Liste</title></programme></tv>";
  const struct {
    std::vector<std::string> guides;
    std::string err;
  } cases[] = {
      {{testing::as_string(testing::video_packets(5))},
       "Transportstrom ohne lesbare Programminformation (EIT), ein vorhandenes Abbild bleibt: 'eins.ts': "
       "5 Pakete, 0 EIT-Abschnitte mit richtiger CRC, 0 Abschnitte mit falscher CRC, 0 mal Synchronisation "
       "verloren.\n"},
      {{stream({testing::eit_section(stale), broken})},
       "Transportstrom ohne lesbare Programminformation (EIT), ein vorhandenes Abbild bleibt: 'eins.ts': "
       "7 Pakete, 1 EIT-Abschnitte mit richtiger CRC, 1 Abschnitte mit falscher CRC, 0 mal Synchronisation "
       "verloren.\n"},
      {{listing, testing::as_string(testing::video_packets(5))},
       "Transportstrom ohne lesbare Programminformation (EIT), ein vorhandenes Abbild bleibt: 'zwei.ts': "
       "5 Pakete, 0 EIT-Abschnitte mit richtiger CRC, 0 Abschnitte mit falscher CRC, 0 mal Synchronisation "
       "verloren.\n"},
  };
  for (const auto& c : cases) {
    // The table row names zdf.de, so the listing in the last case has a programme that could be
    // stored. The conversion is refused all the same: one stream without readable events stops it,
    // whatever the other guide gives.
    const StreamRun run = convert(c.guides, "ZDF: ,28006,1079,1,zdf.de\n");
    EXPECT_EQ(run.result.outcome, ConversionOutcome::guide_refused);
    EXPECT_EQ(run.err, c.err);
    // No image may be handed back, since the message promises that an existing one stays.
    EXPECT_TRUE(run.result.image.empty());
  }
}

// A stream's events join a listing's like those of a second listing: one
// commit order by start instant, a programme equal to an earlier one kept
// once. A listing's programme without a stop lasts until the next start of
// its service, a stream's included.
TEST(StreamIntake, AStreamJoinsAListing) {
  const std::string listing =
      "<tv><programme start=\"200310151815 +0000\" channel=\"zdf.de\"><title>Nachtzug</title>"
      "<desc>Aus der Liste</desc></programme>"
      "<programme start=\"200310151700 +0000\" channel=\"zdf.de\"><title>Vorher</title></programme></tv>";
  // "Vorher" starts at 17:00 UTC without a stop and ends at the stream's "Dazwischen" at 18:00, so
  // it lasts 1:00; the listing alone would give 1:15. "Nachtzug" is in both guides at 18:15 and is
  // kept once, as the listing has it: its 0:00 shows that the stream's hour was not taken over,
  // and no later start ends it.
  EXPECT_EQ(committed_events({listing, stream({testing::eit_section(section({event(1, kMjd15Oct2003, 18, 15, "Nachtzug"),
                                                                       event(2, kMjd15Oct2003, 18, 0, "Dazwischen")}))})},
                             "ZDF: ,28006,1079,1,zdf.de\n"),
            (std::vector<std::string>{"28006 CEBF 19:00 0 1:00 Vorher/", "28006 CEBF 20:00 0 1:00 Dazwischen/",
                                                  "28006 CEBF 20:15 0 0:00 Nachtzug/"}));
}

}  // namespace
}  // namespace korvan
