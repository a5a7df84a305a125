/*
 * Checks the XMLTV writer end to end: a test image is built as bytes, read back through
 * check_image, and the contents go to write_xmltv together with a channel table and a fixed Berlin
 * time zone. The tests look for exact pieces of the listing, so indentation and the order of
 * elements count as well as the values. xmltv_of carries that path for the tests that change
 * nothing on the way; the test of texts and genres walks it by hand because it alters the contents
 * between check and writing.
 */
#include "inspect/xmltv_writer.h"

#include <gtest/gtest.h>

#include "check/image_validator.h"
#include "check/test_image_builder.h"
#include "tests/fixtures.h"
#include "tests/test_zones.h"

namespace korvan::inspect {
namespace {

using check::check_image;
using check::ImageCheck;
using check::ImageContents;
namespace test_images = check::test_images;
using test_images::build_test_image;
using test_images::TestImage;

// Day numbers are Modified Julian Dates: 51544 is 1 January 2000, and 1383 days later comes 52927,
// 15 October 2003.
constexpr std::uint16_t k20031015 = 52927;
constexpr std::uint16_t k20031026 = 52938;  // the clock runs 02:00..03:00 twice
constexpr std::uint16_t k20040328 = 53092;  // the clock skips 02:00..03:00

// An empty sender_text leaves the channel table without rows, so services fall back to the id and
// name made of their numbers. Validity is tested with EXPECT because a gtest ASSERT cannot stand
// in a function that returns a value; after a failure the listing is still written.
XmltvListing xmltv_of(const std::vector<std::uint8_t>& bytes, const std::string& sender_text = "") {
  const ImageCheck check = check_image(bytes);
  EXPECT_TRUE(check.valid());
  ChannelTable channels;
  if (!sender_text.empty()) channels.load_sender_text(sender_text);
  return write_xmltv(check.contents, channels, testing::BerlinZone2003());
}

// One service of one network, one day, one event per title.
TestImage one_service(std::uint16_t day_number, std::vector<test_images::TestTitle> titles, std::uint8_t hour,
                      std::uint8_t minute, std::uint8_t av_flags = 0) {
  TestImage image;
  image.titles = std::move(titles);
  // From the outside in: network 1 with transport stream 1079, service 28006, the day, then the
  // event. The event's closing 0 is an index into titles. Hour and minute are BCD, so 0x20 and
  // 0x15 mean 20:15.
  image.networks = {{1, 1079, {{28006, {{day_number, {{hour, minute, av_flags, 0}}}}}}}};
  return image;
}

TEST(InspectXmltvWriter, WorkedExampleWithTheChannelIdOfTheChannelList) {
  const XmltvListing listing =
      xmltv_of(test_images::worked_example_bytes(), "ZDF: ,28006,1079,1,zdf.de,ZDF.de\r\nARD: ,28106,1101,1\r\n");
  EXPECT_EQ(listing.text, korvan::testing::kNachtzugXmltv);
  // The list has two rows but the listing one channel: a row whose service has no event in the
  // image adds nothing.
  EXPECT_EQ(listing.channels, 1u);
  EXPECT_EQ(listing.programmes, 1u);
  EXPECT_EQ(listing.untitled_events, 0u);
}

// A service may use an id from its row only when looking that id up leads back to the same
// service. For zdf.de the row of 28006 comes first, so 11110 gets 11110.1011.1.dvb instead, made
// of service, transport stream and network. The second id in the row of 28006, ZDFinfo.de, blocks
// zdfinfo.de for 11170 too, which shows that letter case makes no difference.
TEST(InspectXmltvWriter, ChannelIdsAndNames) {
  TestImage image;
  image.titles = {{4, 0x01, 0x00, "Nachtzug", "", ""}};
  image.networks = {
      // ZDF HD: its id names ZDF, the row before; ZDFinfo: ZDF's row carries
      // its id as a second one.
      {1, 1011, {{11110, {{k20031015, {{0x20, 0x15, 0, 0}}}}}, {11170, {{k20031015, {{0x20, 0x15, 0, 0}}}}}}},
      {1, 1079, {{28006, {{k20031015, {{0x20, 0x15, 0, 0}}}}}, {28007, {{k20031015, {{0x20, 0x15, 0, 0}}}}}}},
      {1, 1101, {{28106, {{k20031015, {{0x20, 0x15, 0, 0}}}}}}},  // no id in the list: the DVB form
      {4711, 7, {{99, {{k20031015, {{0x20, 0x15, 0, 0}}}}}}},     // no row: named by its numbers
  };
  const std::string text = xmltv_of(build_test_image(image),
                                    "ZDF: ,28006,1079,1,zdf.de,ZDFinfo.de\n"
                                    "ZDF HD: ,11110,1011,1,zdf.de\n"
                                    "ZDFinfo: ,11170,1011,1,zdfinfo.de\n"
                                    "3sat: ,28007,1079,1,3sat\n"  // no XMLTV channel id: the DVB form
                                    "Drei Sat: ,28007,1079,1,3sat.de\n"
                                    "ARD: ,28106,1101,1\n"
                                    "Das Erste: ,28106,1101,1\n")
                               .text;
  // Cut before the first programme, so that a match in this part comes from a channel element and
  // not from a programme.
  const auto channel_part = text.substr(0, text.find("  <programme"));
  EXPECT_NE(channel_part.find("  <channel id=\"11110.1011.1.dvb\">\n    <display-name>ZDF HD</display-name>\n"),
            std::string::npos)
      << channel_part;
  EXPECT_NE(channel_part.find("  <channel id=\"11170.1011.1.dvb\">\n    <display-name>ZDFinfo</display-name>\n"),
            std::string::npos);
  EXPECT_NE(channel_part.find("  <channel id=\"zdf.de\">\n    <display-name>ZDF</display-name>\n"), std::string::npos);
  // The id in the first row, 3sat, is a single word and fails the id form, so the second row
  // supplies the id. Both rows still supply a name, in row order.
  EXPECT_NE(channel_part.find("  <channel id=\"3sat.de\">\n    <display-name>3sat</display-name>\n"
                              "    <display-name>Drei Sat</display-name>\n"),
            std::string::npos);
  EXPECT_NE(channel_part.find("  <channel id=\"28106.1101.1.dvb\">\n    <display-name>ARD</display-name>\n"
                              "    <display-name>Das Erste</display-name>\n"),
            std::string::npos);
  EXPECT_NE(channel_part.find("  <channel id=\"99.7.4711.dvb\">\n"
                              "    <display-name>Netz 4711, Transportstrom 7, Dienst 99</display-name>\n"),
            std::string::npos);
  // Programmes must carry the same id as their channel element, also where it is the fallback
  // form, or a reader could not join the two.
  EXPECT_NE(text.find("channel=\"11110.1011.1.dvb\""), std::string::npos);
  EXPECT_NE(text.find("channel=\"99.7.4711.dvb\""), std::string::npos);
}

// The stop is the start plus the duration in elapsed time, not on the wall clock. On 26 October
// 01:00 +0200 is 23:00 UTC of the day before; three hours on it is 02:00 UTC, written 03:00 +0100.
// On 28 March 02:30 does not exist and is taken as +0100, so 01:30 UTC; half an hour later it is
// 02:00 UTC, written 04:00 +0200.
TEST(InspectXmltvWriter, TimesInTheLocalZoneAcrossClockChanges) {
  struct {
    std::uint16_t day_number;
    std::uint8_t hour, minute;                    // BCD
    std::uint8_t duration_hours, duration_minutes;  // BCD
    // The case without a duration ends in the word channel to prove that the next attribute
    // follows the start directly.
    const char* times;
  } cases[] = {
      {k20031015, 0x20, 0x15, 0x01, 0x45, "start=\"20031015201500 +0200\" stop=\"20031015220000 +0200\""},
      {k20031015, 0x23, 0x30, 0x01, 0x00, "start=\"20031015233000 +0200\" stop=\"20031016003000 +0200\""},
      {k20031015, 0x06, 0x00, 0x00, 0x00, "start=\"20031015060000 +0200\" channel"},  // no duration, no stop
      // The hour that runs twice: its first run; the stop in the offset then in force.
      {k20031026, 0x02, 0x30, 0x01, 0x00, "start=\"20031026023000 +0200\" stop=\"20031026023000 +0100\""},
      {k20031026, 0x01, 0x00, 0x03, 0x00, "start=\"20031026010000 +0200\" stop=\"20031026030000 +0100\""},
      // The skipped hour is read as the offset before the change.
      {k20040328, 0x02, 0x30, 0x00, 0x30, "start=\"20040328023000 +0100\" stop=\"20040328040000 +0200\""},
      {k20040328, 0x01, 0x30, 0x01, 0x00, "start=\"20040328013000 +0100\" stop=\"20040328033000 +0200\""},
      {k20040328, 0x12, 0x00, 0x99, 0x59, "start=\"20040328120000 +0200\" stop=\"20040401155900 +0200\""},
  };
  // The longest duration, 99:59 from noon on 28 March, is one minute short of four days and four
  // hours and so ends at 15:59 on 1 April.
  for (const auto& c : cases) {
    const std::string text =
        xmltv_of(build_test_image(
                     one_service(c.day_number, {{1, c.duration_hours, c.duration_minutes, "T", "", ""}}, c.hour, c.minute)))
            .text;
    EXPECT_NE(text.find(std::string("<programme ") + c.times), std::string::npos) << c.times << "\n" << text;
  }
}

// Sound and picture share one byte and are read apart: 0x41 splits into 0x40, which gives 16:9,
// and 0x01, which gives mono. 0x60 gives 16:9 as well. Where both are present, video stands before
// audio.
TEST(InspectXmltvWriter, SoundAndPictureFlags) {
  struct {
    std::uint8_t av_flags;
    const char* elements;  // behind the title
  } cases[] = {
      {0x00, ""},
      {0x01, "    <audio>\n      <stereo>mono</stereo>\n    </audio>\n"},
      {0x02, "    <audio>\n      <stereo>stereo</stereo>\n    </audio>\n"},
      {0x03, "    <audio>\n      <stereo>surround</stereo>\n    </audio>\n"},
      {0x06, "    <audio>\n      <stereo>bilingual</stereo>\n    </audio>\n"},
      {0x08, ""},  // Dolby Digital 2.0 has no XMLTV word
      {0x13, "    <audio>\n      <stereo>dolby digital</stereo>\n    </audio>\n"},
      {0x20, "    <video>\n      <aspect>4:3</aspect>\n    </video>\n"},
      {0x60, "    <video>\n      <aspect>16:9</aspect>\n    </video>\n"},
      {0x41,
       "    <video>\n      <aspect>16:9</aspect>\n    </video>\n"
       "    <audio>\n      <stereo>mono</stereo>\n    </audio>\n"},
  };
  // Genre 0 brings no category element, which would otherwise stand inside the text searched for.
  for (const auto& c : cases) {
    const std::string text =
        xmltv_of(build_test_image(one_service(k20031015, {{0, 0, 0, "T", "", ""}}, 0x20, 0x15, c.av_flags))).text;
    // The pattern runs from the title to the end tag, so a flag value without an XMLTV word has to
    // leave nothing at all between them.
    EXPECT_NE(text.find(std::string("<title lang=\"de\">T</title>\n") + c.elements + "  </programme>"),
              std::string::npos)
        << int{c.av_flags} << "\n"
        << text;
  }
}

TEST(InspectXmltvWriter, TextsGenresAndProgrammesWithoutTitle) {
  TestImage image;
  // The bytes are Windows-1252: 0xF6 is ö, 0x84 and 0x93 are the quotation marks, 0x80 is the euro
  // sign. 0x01 and 0x81 have no printable character there and come out as question marks. Literals
  // are split behind a hex escape because a letter such as the d of "die" would be read as one
  // more hex digit.
  image.titles = {
      {9, 0, 0, "Kom\xF6" "die \x84" "A & B <C>\x93 \x80", "   ", "Zeile\x01" "Ende\x81"},
      {0, 0, 0x30, " \t ", "Teil", "Beschreibung"},
      {4, 0, 0x30, "Genre 20", "", ""},
  };
  image.networks = {
      {1, 1079, {{28006, {{k20031015, {{0x10, 0x00, 0, 0}, {0x11, 0x00, 0, 1}, {0x12, 0x00, 0, 2}}}}}}},
      {1, 1101, {{28106, {{k20031015, {{0x10, 0x00, 0, 1}}}}}}},  // nothing but an untitled event
  };
  const ImageCheck check = check_image(build_test_image(image));
  ASSERT_TRUE(check.valid());
  // A copy, since check is const and the genre is to change only after the image has passed its
  // check.
  ImageContents contents = check.contents;
  contents.titles[2].genre = 20;  // a code no converter writes: no category
  const XmltvListing listing = write_xmltv(contents, ChannelTable(), testing::BerlinZone2003());
  EXPECT_NE(listing.text.find("    <title lang=\"de\">Komödie „A &amp; B &lt;C&gt;“ €</title>\n"
                              "    <desc lang=\"de\">Zeile?Ende?</desc>\n"
                              "    <category lang=\"de\">Komödie</category>\n"
                              "  </programme>\n"),
            std::string::npos)
      << listing.text;
  // The end tag right behind the title shows that an unknown genre and empty texts are dropped
  // rather than written as empty elements.
  EXPECT_NE(listing.text.find("    <title lang=\"de\">Genre 20</title>\n  </programme>\n"), std::string::npos);
  EXPECT_EQ(listing.text.find("Beschreibung"), std::string::npos);
  EXPECT_EQ(listing.text.find("ARD"), std::string::npos);
  // Untitled events are counted per event, not per title: the one blank title is used by both
  // services, which makes two. Service 28106 has no other event, so it is missing from the channel
  // count.
  EXPECT_EQ(listing.channels, 1u);
  EXPECT_EQ(listing.programmes, 2u);
  EXPECT_EQ(listing.untitled_events, 2u);
}

TEST(InspectXmltvWriter, ChannelIdForm) {
  // The writer's own fallback form, as in 28006.1079.1.dvb, has to pass as well.
  for (const char* id : {"zdf.de", "ZDF.de", "28006.1079.1.dvb", "a-b.c-d.e", "x.y"}) {
    EXPECT_TRUE(is_xmltv_channel_id(id)) << id;
  }
  // Refused in turn: nothing, a single word, an empty word at the end, at the start and in the
  // middle, a space, an underscore, and a letter outside ASCII.
  for (const char* id : {"", "zdf", "zdf.", ".de", "zdf..de", "zdf de.x", "zdf_1.de", "z\xE4" "df.de"}) {
    EXPECT_FALSE(is_xmltv_channel_id(id)) << id;
  }
}

}  // namespace
}  // namespace korvan::inspect
