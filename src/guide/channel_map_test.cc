// Channel maps: which lines count, which place and which line an id gets,
// and maps that are refused.
#include "guide/channel_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/packing.h"

namespace korvan {
namespace {

// Each line must bring its own line break, as line() does, because only the frame is added here.
std::string map_of(const std::string& lines) { return "<?xml version=\"1.0\"?>\n<channels>\n" + lines + "</channels>\n"; }

std::string line(const std::string& id, const std::string& reference) {
  return "  <channel id=\"" + id + "\">" + reference + "</channel>\n";
}

// The codes are tenths of a degree east, so 5W is 3600 - 50 = 3550, or 0x0DDE, and 0.8w is 3592.
TEST(ReceptionPlace, PositionsAsUsersWriteThem) {
  struct Case {
    const char* text;
    int code;  // -1: refused
  };
  // The refused texts fail for different reasons: 181E lies beyond 180 degrees, 19.25E has two
  // decimals, ".5E" has no whole part, "19.2" has no side, and "TC" is neither a single letter nor
  // a position.
  for (const Case c : {Case{"19.2E", 0x00C0}, Case{"13E", 0x0082}, Case{"13.0e", 0x0082}, Case{"5W", 0x0DDE},
                       Case{"0.8w", 3592}, Case{"T", 0xEEEE}, Case{"c", 0xFFFF}, Case{"180E", 1800},
                       Case{"181E", -1}, Case{"19.25E", -1}, Case{"E", -1}, Case{".5E", -1}, Case{"19,2E", -1},
                       Case{"19.2", -1}, Case{"", -1}, Case{"TC", -1}}) {
    const std::optional<ReceptionPlace> place = reception_place_of(c.text);
    if (c.code < 0) {
      EXPECT_FALSE(place) << c.text;
    } else {
      ASSERT_TRUE(place) << c.text;
      EXPECT_EQ(place->code, c.code) << c.text;
    }
  }
}

// The place expected is the upper half of NAMESPACE: DDE0000 shifted right by 16 bits gives
// 0x0DDE, which is 5 degrees west.
TEST(ServiceReferenceText, WhichLinesNameADvbService) {
  struct Case {
    const char* text;
    bool service;
    std::uint16_t sid = 0, tsid = 0, onid = 0, place = 0;
  };
  // Cases that name no service leave the numbers at 0, as these are not compared.
  for (const Case c : {
           Case{"1:0:19:2B66:3F3:1:C00000:0:0:0:", true, 0x2B66, 0x3F3, 1, 0x00C0},
           Case{" \n 1:0:1:6dca:44d:1:c00000:0:0:0:\n", true, 0x6DCA, 0x44D, 1, 0x00C0},
           Case{"1:0:1:1:1:1:820000:0:0:0:", true, 1, 1, 1, 0x0082},
           Case{"1:0:1:FFFF:FFFF:FFFF:DDE0000:0:0:0:", true, 0xFFFF, 0xFFFF, 0xFFFF, 0x0DDE},
           Case{"1:0:16:283D:3FB:1:EEEE0000:0:0:0:", true, 0x283D, 0x3FB, 1, 0xEEEE},
           Case{"1:0:1:445D:453:1:FFFF0000:0:0:0:", true, 0x445D, 0x453, 1, 0xFFFF},
           // The lower 16 bits (a frequency hash) are not part of the place.
           Case{"1:0:1:445D:453:1:C0A1B2:0:0:0:", true, 0x445D, 0x453, 1, 0x00C0},
           Case{"1:0:1:2B66:3F3:1:C00000", false},                // no colon after NAMESPACE
           Case{"1:64:0:0:0:0:0:0:0:0::Nachrichten", false},      // a marker
           Case{"1:64:1:2B66:3F3:1:C00000:0:0:0:", false},        // a marker with numbers
           Case{"4097:0:1:2B66:3F3:1:C00000:0:0:0:http%3a//x", false},  // a stream
           Case{"1:0:1:2B6G:3F3:1:C00000:0:0:0:", false},         // bad hex
           Case{"1:0:1:0:3F3:1:C00000:0:0:0:", false},            // SID 0
           Case{"1:0:1:10000:3F3:1:C00000:0:0:0:", false},        // SID beyond FFFF
           Case{"1:0:1:2B66::1:C00000:0:0:0:", false},            // TSID empty
           Case{"1:0:1:2B66:3F3:1:1C00000000:0:0:0:", false},     // NAMESPACE beyond 32 bits
           Case{"", false},
       }) {
    const std::optional<ServiceReference> service = parse_service_reference(c.text);
    // An assertion rather than an expectation: the lines below read the service and must not run
    // when it is missing.
    ASSERT_EQ(service.has_value(), c.service) << c.text;
    if (!service) continue;
    EXPECT_EQ(service->service_id, c.sid) << c.text;
    EXPECT_EQ(service->transport_stream_id, c.tsid) << c.text;
    EXPECT_EQ(service->original_network_id, c.onid) << c.text;
    EXPECT_EQ(service->place.code, c.place) << c.text;
  }
}

// One id with lines at several places, SD before HD; an id in two letter
// cases; comments, other elements and lines that do not count between.
const std::string kMap = map_of(
    "  <!-- Das Zweite -->\n" + line("ZDF.de", "1:0:19:2B66:3F3:1:820000:0:0:0:") +
    line("ZDF.de", "1:0:1:2B5C:3F2:1:C00000:0:0:0:") + line("ZDF.de", "1:0:19:2B66:3F3:1:C00000:0:0:0:") +
    line("zdf.DE", "1:0:1:1:1:1:C00000:0:0:0:") + "  <bouquet name=\"x\"><channel id=\"deep\">1:0:1:5:5:5:C00000:0:0:0:</channel></bouquet>\n" +
    line("Das Erste.de", "1:0:1:283D:3FB:1:EEEE0000:0:0:0:") + line("Das Erste.de", "1:0:1:445D:453:1:FFFF0000:0:0:0:") +
    line("Das Erste.de", "1:0:1:6DCA:44D:1:C00000:0:0:0:") + line("marker", "1:64:0:0:0:0:0:0:0:0::Sport") +
    line("stream", "4097:0:1:2B66:3F3:1:C00000:0:0:0:http%3a//x") + line("bad", "1:0:1:XYZ:3F3:1:C00000:0:0:0:") +
    line("west", "1:0:1:10:20:30:DDE0000:0:0:0:"));

// The numbers are int so that -1 can stand for no service, which the 16-bit fields of a reference
// could not express.
struct Expected {
  const char* id;
  int sid;  // -1: none at that place
  int tsid;
  int onid;
};

// Looks each id up through find(), so the ids may be given in any letter case. The place only
// labels the messages.
void expect_services(const ChannelMap& map, const std::vector<Expected>& expected, const char* place) {
  for (const Expected& e : expected) {
    const ServiceReference* service = map.find(e.id);
    if (e.sid < 0) {
      EXPECT_EQ(service, nullptr) << place << " " << e.id;
      continue;
    }
    // Ends this helper at the first missing service, before the null pointer would be read; the
    // calling test goes on.
    ASSERT_NE(service, nullptr) << place << " " << e.id;
    EXPECT_EQ(service->service_id, e.sid) << place << " " << e.id;
    EXPECT_EQ(service->transport_stream_id, e.tsid) << place << " " << e.id;
    EXPECT_EQ(service->original_network_id, e.onid) << place << " " << e.id;
  }
}

// At 19.2E, ZDF.de gets 2B5C: the line before it is for 13E, and the later 2B66 and zdf.DE lines
// come too late for the same folded id. At 13E the same map gives 2B66.
TEST(ChannelMap, AnIdGetsTheFirstOfItsLinesAtThePlace) {
  struct Case {
    const char* place;
    std::vector<Expected> expected;
  };
  const std::vector<Case> cases = {
      {"19.2E",
       {{"ZDF.de", 0x2B5C, 0x3F2, 1}, {"zdf.de", 0x2B5C, 0x3F2, 1}, {"ZDF.DE", 0x2B5C, 0x3F2, 1},
        {"Das Erste.de", 0x6DCA, 0x44D, 1}, {"das erste.de", 0x6DCA, 0x44D, 1}, {"deep", -1, 0, 0},
        {"marker", -1, 0, 0}, {"stream", -1, 0, 0}, {"bad", -1, 0, 0}, {"west", -1, 0, 0}}},
      {"13E", {{"zdf.de", 0x2B66, 0x3F3, 1}, {"Das Erste.de", -1, 0, 0}}},
      {"T", {{"Das Erste.de", 0x283D, 0x3FB, 1}, {"ZDF.de", -1, 0, 0}}},
      {"C", {{"Das Erste.de", 0x445D, 0x453, 1}}},
      {"5W", {{"west", 0x10, 0x20, 0x30}, {"ZDF.de", -1, 0, 0}}},
  };
  for (const Case& c : cases) {
    // A fresh map for each place, since the place is fixed at construction and the counts would
    // add up over several reads.
    ChannelMap map(*reception_place_of(c.place));
    MemorySource input(kMap);
    XmlRefusal refusal;
    ASSERT_TRUE(map.read(input, &refusal)) << refusal.reason;
    expect_services(map, c.expected, c.place);
    // The element inside another element does not count at all.
    EXPECT_EQ(map.service_lines(), 8) << c.place;
    // The three are marker, stream and bad. The eight above are four lines of ZDF.de in either
    // letter case, three of Das Erste.de and one of west, whatever the place asked for.
    EXPECT_EQ(map.skipped_lines(), 3) << c.place;
  }
}

TEST(ChannelMap, KeepsOnlyTheIdsItIsAskedFor) {
  ChannelMap map(kAstra19E);
  // A named set, because the map keeps only its address and looks into it while reading. Its ids
  // must be folded, or no key would match.
  const std::unordered_set<std::string> wanted = {folded_id("ZDF.DE")};
  map.keep_only(wanted);
  MemorySource input(kMap);
  XmlRefusal refusal;
  ASSERT_TRUE(map.read(input, &refusal));
  // Without the set, Das Erste.de would be held as well, as it also has a line at 19.2E.
  EXPECT_EQ(map.size(), 1u);
  expect_services(map, {{"zdf.de", 0x2B5C, 0x3F2, 1}, {"Das Erste.de", -1, 0, 0}}, "19.2E");
}

// The same map plain, as gzip, as xz and with a UTF-8 byte order mark in front must give the same
// services, with no hint from the caller about the form.
TEST(ChannelMap, PackedMapsReadAsPlainOnes) {
  for (const std::string& stored : {kMap, testing::gzip_packed(kMap), testing::xz_packed(kMap),
                                    "\xEF\xBB\xBF" + kMap}) {
    ChannelMap map(kAstra19E);
    XmlRefusal refusal;
    SourceFault fault;
    ASSERT_TRUE(map.read_stored(std::make_unique<MemorySource>(stored), &refusal, &fault)) << refusal.reason;
    expect_services(map, {{"zdf.de", 0x2B5C, 0x3F2, 1}, {"Das Erste.de", 0x6DCA, 0x44D, 1}}, "19.2E");
  }
}

// Each map must fail for its own reason, so that a refusal for something else does not pass
// unnoticed.
TEST(ChannelMap, HostileOrBrokenMapsAreRefused) {
  std::string deep = "<channels>";
  // None of these elements is ever closed, yet the reason expected is the depth: reading has to
  // stop long before the end of the text is reached.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  const std::string packed = testing::gzip_packed(kMap);
  struct Case {
    std::string stored;
    std::string_view reason;  // empty: a fault of the packed bytes
  };
  // Cutting 12 bytes from the gzip form removes its 8-byte trailer and the last 4 bytes of
  // compressed data. The plain map cut in half is instead sound as bytes but incomplete as XML.
  const std::vector<Case> cases = {
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE channels [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
       "<channels><channel id=\"x\">&b;</channel></channels>",
       kXmlInternalSubset},
      {deep, kXmlTooDeep},
      {"<tv><channel id=\"x\">1:0:1:1:1:1:C00000:0:0:0:</channel></tv>", kMapWrongRoot},
      {kMap.substr(0, kMap.size() / 2), kXmlTruncated},
      {"ZDF.de 1:0:19:2B66:3F3:1:C00000:0:0:0:\n", kXmlNotWellFormed},
      {packed.substr(0, packed.size() - 12), {}},
  };
  for (const Case& c : cases) {
    ChannelMap map(kAstra19E);
    XmlRefusal refusal;
    SourceFault fault;
    EXPECT_FALSE(map.read_stored(std::make_unique<MemorySource>(c.stored), &refusal, &fault)) << c.reason;
    // The two outcomes are told apart: broken packing is reported through the fault, while a
    // refusal of the XML gives its reason and leaves the fault unset.
    if (c.reason.empty()) {
      EXPECT_EQ(fault.kind, SourceFault::Kind::broken_packing);
    } else {
      EXPECT_EQ(refusal.reason, c.reason);
      EXPECT_FALSE(fault);
    }
  }
}

}  // namespace
}  // namespace korvan
