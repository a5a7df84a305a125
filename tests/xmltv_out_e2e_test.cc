// Whole-process tests of korvan-inspect --xmltv: the listing it writes for
// an image, its validity against the XMLTV DTD (tv_validate_file, when
// installed), and the round trip image -> XMLTV -> image.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "image_check.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

// Runs in Berlin's zone on 13 October 2003.
ProcessOptions in_berlin(const std::string& working_dir = "") {
  ProcessOptions options;
  options.working_dir = working_dir;
  options.env = {{"TZ", "Europe/Berlin"}, {"KORVAN_TODAY", "2003-10-13"}};
  return options;
}

const std::string kSender =
    "ZDF: ,28006,1079,1,zdf.de,ZDF.de\r\n"
    "ARD: ,28106,1101,1,ard.de\r\n"
    "RTL: ,12003,1089,1,rtl.de\r\n"
    "3sat: ,28007,1079,1,3sat.de\r\n";

// Programmes whose sound and picture formats XMLTV can name one by one, on
// several channels and days, with repeats, a night across midnight and the
// night the clock goes back, typographic quotes and XML's own characters.
const std::string kGuide =
    "Titel: Nachtzug\n"
    "Episode: Teil 1 - Genre: Drama - L\xE4nge: 1:45\n"
    "Bild- und Tonformate: Stereo, 16:9\n"
    "ZDF: 15.10./20:15 - 16.10./23:30\n"
    "Darsteller: Anna Berg\n"
    "Ein Nachtzug von Hamburg nach M\xFCnchen.\n"
    "Titel: Die Br\xFC"
    "cke am Fluss\n"
    "Episode: - Genre: Western - L\xE4nge: 2:05\n"
    "Bild- und Tonformate: Mono, 3:4\n"
    "ARD: 14.10./22:45\n"
    "Darsteller: John Dale\n"
    "Zwei Br\xFC"
    "der, eine Br\xFC"
    "cke.\n"
    "Titel: Sterne \xFC"
    "ber K\xF6ln\n"
    "Episode: Folge 12 - Genre: Kom\xF6"
    "die - L\xE4nge: 0:50\n"
    "Bild- und Tonformate: Dolby Digital 5.1, 16:9\n"
    "RTL: 13.10./18:00 - 14.10./18:00\n"
    "Darsteller: Lena Voss\n"
    "\x84Karneval\x93 & <mehr>\n"
    "Titel: Nachtschicht\n"
    "Episode: - Genre: Thriller - L\xE4nge: 3:00\n"
    "Bild- und Tonformate: Zweikanalton\n"
    "3sat: 26.10./01:30 - 25.10./23:55\n"
    "Darsteller: Tom Hart\n"
    "Eine Nacht, die eine Stunde l\xE4nger dauert.\n";

// Empty when the listing is valid, and also when either macro is empty, so a check against "" then
// passes without testing anything. Otherwise the text carries the validator's own output into the
// failure message.
std::string validation_failure(const std::string& xml_path) {
  if (std::string(TV_VALIDATE_FILE_EXE).empty() || std::string(XMLTV_DTD).empty()) return "";
  const ProcessResult r = run_process({TV_VALIDATE_FILE_EXE, "--dtd-file", XMLTV_DTD, xml_path});
  if (r.exit_status == 0) return "";
  return "tv_validate_file: exit " + std::to_string(r.exit_status) + "\n" + r.out + r.err;
}

TEST(XmltvOutProcess, WorkedExampleToFileAndToStandardOutput) {
  TempDir dir;
  dir.write("filminfo.bin", kNachtzugImage);
  dir.write("sender.txt", kSender);
  const std::string image = dir.file("filminfo.bin");

  ProcessResult r = run_process(
      {inspect_path(), "--sender", dir.file("sender.txt"), "--xmltv", dir.file("nachtzug.xml"), image},
      in_berlin());
  EXPECT_EQ(r.exit_status, 0);
  // With the listing in a file, the verdict goes to standard output; with - below, standard output
  // holds the listing alone and the verdict moves to standard error.
  EXPECT_EQ(r.out, image + ": in Ordnung (84 Bytes)\n");
  EXPECT_EQ(r.err, "XMLTV: 1 Sender, 1 Sendung\n");
  EXPECT_EQ(dir.read("nachtzug.xml"), kNachtzugXmltv);
  EXPECT_EQ(validation_failure(dir.file("nachtzug.xml")), "");

  // Without a channel list, the service's DVB form names the channel.
  r = run_process({inspect_path(), "--xmltv", "-", image}, in_berlin());
  EXPECT_EQ(r.exit_status, 0);
  std::string expected = kNachtzugXmltv;
  // The replacement is the service's three numbers and does not contain the text searched for, so
  // the loop ends. 6 is the length of zdf.de.
  for (std::size_t at; (at = expected.find("zdf.de")) != std::string::npos;) expected.replace(at, 6, "28006.1079.1.dvb");
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "XMLTV: 1 Sender, 1 Sendung\n" + image + ": in Ordnung (84 Bytes)\n");
}

TEST(XmltvOutProcess, FaultyImageOrUnwritableListing) {
  TempDir dir;
  std::string broken = kNachtzugImage;
  broken[0x1F] = '\x23';  // the event points into its title record
  dir.write("kaputt.bin", broken);
  ProcessResult r = run_process({inspect_path(), "--xmltv", "-", dir.file("kaputt.bin")});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  // Byte 1F is 31; the fault is reported at 29, two bytes earlier. Standard output has stayed
  // empty, so a program reading it gets no partial listing from a faulty image.
  EXPECT_TRUE(r.err.starts_with(dir.file("kaputt.bin") + ": Fehler bei Byte 29")) << r.err;

  r = run_process({inspect_path(), "--xmltv", dir.file("liste.xml"), dir.file("kaputt.bin")});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_FALSE(dir.exists("liste.xml"));

  dir.write("filminfo.bin", kNachtzugImage);
  // The directory fehlt does not exist. Status 2 sets a listing that cannot be written apart from
  // status 1 for a faulty image.
  r = run_process({inspect_path(), "--xmltv", dir.file("fehlt/liste.xml"), dir.file("filminfo.bin")});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, dir.file("fehlt/liste.xml") + ": nicht schreibbar\n");
}

// A guide converted, written as XMLTV, and the listing converted again.
struct RoundTrip {
  TempDir guide_dir, first_dir, second_dir;
  std::string first_listing, second_listing;
};

std::string listing_of(const std::string& image) {
  const ProcessResult r = run_process({inspect_path(), image});
  EXPECT_EQ(r.exit_status, 0) << r.out;
  // The verdict line names the file; the listing above it must match.
  return r.out.substr(0, r.out.rfind('\n', r.out.size() - 2) + 1);
}

// Returns nothing because ASSERT_EQ needs a void function. A failed assert leaves this helper but
// not the calling test, which goes on with whatever the directory holds.
void convert(const TempDir& dir, const std::string& input) {
  const ProcessResult r = run_process({korvan_path(), input, "COM0"}, in_berlin(dir.path()));
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
}

void write_xmltv(const TempDir& dir, const std::string& xml_name) {
  const ProcessResult r = run_process(
      {inspect_path(), "--sender", dir.file("sender.txt"), "--xmltv", dir.file(xml_name), dir.file("filminfo.bin")},
      in_berlin());
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(validation_failure(dir.file(xml_name)), "");
}

TEST(XmltvOutProcess, GuideImageAsValidXmltv) {
  TempDir dir;
  dir.write("sender.txt", kSender);
  dir.write("guide.txt", kGuide);
  convert(dir, "guide.txt");
  write_xmltv(dir, "guide.xml");
  const std::string xml = dir.read("guide.xml");
  // These literals are UTF-8 while kGuide is Windows-1252: FC turns into ü, and 84 and 93 into the
  // typographic quotes.
  EXPECT_NE(xml.find("<title lang=\"de\">Sterne über Köln</title>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<desc lang=\"de\">„Karneval“ &amp; &lt;mehr&gt;</desc>"), std::string::npos);
  // The three hours from 01:30 cross the end of summer time: 01:30 +0200 is 23:30 UTC, three hours
  // later is 02:30 UTC, which is 03:30 +0100 and not 04:30.
  EXPECT_NE(xml.find("<programme start=\"20031026013000 +0200\" stop=\"20031026033000 +0100\" channel=\"3sat.de\">"),
            std::string::npos);
}

TEST(XmltvOutProcess, RoundTripGivesTheSameListingThenTheSameBytes) {
  TempDir first, second, third;
  for (const TempDir* dir : {&first, &second, &third}) dir->write("sender.txt", kSender);
  first.write("guide.txt", kGuide);
  convert(first, "guide.txt");
  write_xmltv(first, "guide.xml");

  // The second directory gets the listing and not the guide, so its image can hold nothing that
  // XMLTV failed to carry.
  second.write("guide.xml", first.read("guide.xml"));
  convert(second, "guide.xml");
  // The first pass is compared as korvan-inspect lists it, without asking for equal bytes; from
  // the second on the image comes from a listing both times and has to match byte for byte.
  EXPECT_EQ(listing_of(second.file("filminfo.bin")), listing_of(first.file("filminfo.bin")));
  write_xmltv(second, "guide.xml");

  third.write("guide.xml", second.read("guide.xml"));
  convert(third, "guide.xml");
  EXPECT_EQ(third.read("filminfo.bin"), second.read("filminfo.bin"));
  write_xmltv(third, "again.xml");
  EXPECT_EQ(third.read("again.xml"), second.read("guide.xml"));
}

}  // namespace
}  // namespace korvan::testing
