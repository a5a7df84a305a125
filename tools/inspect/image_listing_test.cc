/*
 * Feeds images through check_image into print_listing and compares the captured text, mostly
 * whole, so that a changed space or line feed shows up too. The images come from the shared
 * builder: a worked example of 84 bytes, images composed field by field, and randomly damaged
 * ones. print_byte_context is tested on the raw bytes alone.
 */
#include "inspect/image_listing.h"

#include <gtest/gtest.h>

#include "check/image_validator.h"
#include "check/test_image_builder.h"

namespace korvan::inspect {
namespace {

using check::check_image;
using check::ImageCheck;
namespace test_images = check::test_images;
using test_images::build_test_image;
using test_images::TestImage;

// An image that fails the check is reported here but still listed, so a wrong test image shows
// both the failed expectation and the text it led to.
std::string listing_of(const std::vector<std::uint8_t>& bytes, const ChannelTable& channels = ChannelTable()) {
  const ImageCheck check = check_image(bytes);
  EXPECT_TRUE(check.valid());
  CaptureConsole console;
  print_listing(check.contents, channels, console);
  return console.out_text;
}

TEST(InspectImageListing, WorkedExample) {
  EXPECT_EQ(listing_of(test_images::worked_example_bytes()),
            "ZDF (Netz 1, Transportstrom 1079, Dienst 28006)\n"
            "  2003-10-15\n"
            "    20:15  Nachtzug\n"
            "           Episode: Teil 1\n"
            "           Drama, Dauer 1:45, Stereo, 16:9\n"
            "           Ein Krimi\n"
            "\n"
            "Netzgruppen 1, Sender 1, Sendetage 1, Sendetermine 1, Titel 1, Wiederholungstermine 0, Beschreibungen 1\n"
            "Bytes: Index 34 + Titel 20 + Nullfüllung 10 = erster Teil 64; Beschreibungen 16 + Abschluss 4; "
            "Datei 84\n");
}

TEST(InspectImageListing, NamesChannelsConvertsTextsAndCountsRepeats) {
  TestImage image;
  // The texts are Windows-1252 bytes: 0xF6 is ö, 0x84 and 0x93 are the German quotes, 0x80 is €.
  // The literals are split because a following d or E would be read as part of the hex escape. The
  // control byte 0x1B must come out as U+FFFD, so that no escape sequence reaches the terminal.
  image.titles = {
      {9, 0x00, 0x05,
       "Kom\xF6"
       "die \x84"
       "Eins\x93",
       "", "Preis \x80 5, L\xE4nge \x96 kurz"},
      {0, 0x12, 0x00, "Steuer\x1B[31m", "", ""},
  };
  // Hours and minutes are BCD, so 0x23, 0x59 lists as 23:59, and the last number picks the title
  // by index. Day 51909 is listed in 2180 and not in 2000: 51909 + 65536 = 117445 is the modified
  // Julian day of 2180-06-06.
  image.networks = {
      {1, 1101, {{28106, {{53064, {{0x09, 0x05, 0x00, 0}}}}}}},                      // ARD
      {133, 33, {{46, {{53065, {{0x00, 0x00, 0x04, 0}, {0x00, 0x00, 0x3C, 1}}}}}}},  // Sat1 and Sat.1
      {4711, 7, {{99, {{51909, {{0x23, 0x59, 0x01, 1}}}}}}},                         // no channel row
  };
  EXPECT_EQ(listing_of(build_test_image(image)),
            "ARD (Netz 1, Transportstrom 1101, Dienst 28106)\n"
            "  2004-02-29\n"
            "    09:05  Komödie „Eins“\n"
            "           Komödie, Dauer 0:05\n"
            "           Preis € 5, Länge – kurz\n"
            "Sat1 / Sat.1 (Netz 133, Transportstrom 33, Dienst 46)\n"
            "  2004-03-01\n"
            "    00:00  Komödie „Eins“\n"
            "           Komödie, Dauer 0:05, Zweikanalton\n"
            "           Preis € 5, Länge – kurz\n"
            "    00:00  Steuer\xEF\xBF\xBD[31m\n"
            "           Unbekannt, Dauer 12:00, Zweikanalton, Dolby Digital 2.0, Dolby Digital 5.1, 4:3\n"
            "Netz 4711, Transportstrom 7, Dienst 99\n"
            "  2180-06-06\n"
            "    23:59  Steuer\xEF\xBF\xBD[31m\n"
            "           Unbekannt, Dauer 12:00, Mono\n"
            "\n"
            "Netzgruppen 3, Sender 3, Sendetage 3, Sendetermine 4, Titel 2, Wiederholungstermine 2, Beschreibungen 1\n"
            "Bytes: Index 80 + Titel 34 + Nullfüllung 14 = erster Teil 128; Beschreibungen 30 + Abschluss 4; "
            "Datei 162\n");
}

TEST(InspectImageListing, ChannelNamesFollowTheGivenTable) {
  ChannelTable channels;
  // The row gives service, transport stream and network, the reverse of the order in the label.
  // The 58 characters compared below reach just past the name line, to the year of the first day.
  channels.load_sender_text("Zweites: ,28006,1079,1\n");
  EXPECT_EQ(listing_of(test_images::worked_example_bytes(), channels).substr(0, 58),
            "Zweites (Netz 1, Transportstrom 1079, Dienst 28006)\n  2003");
}

TEST(InspectImageListing, NotesFollowTheTotals) {
  auto bytes = test_images::worked_example_bytes();
  // Sets bit 7 of the start minute, 0x15 before. The image stays valid, the time still lists as
  // 20:15, and the bit appears only as a note behind the totals.
  bytes[27] = 0x95;
  const std::string listing = listing_of(bytes);
  EXPECT_NE(listing.find("    20:15  Nachtzug\n"), std::string::npos);
  EXPECT_NE(listing.find("Datei 84\nHinweis bei Byte 27 (0x1B): Bit 7 der Startminute gesetzt (0x95)"),
            std::string::npos);
}

TEST(InspectImageListing, ByteContextMarksTheOffset) {
  const auto bytes = test_images::worked_example_bytes();
  CaptureConsole console;
  // Three cases: an offset inside the bytes, one equal to the size of 84, where the line starts at
  // 80 and holds the last four bytes, and an empty input, which shows the end mark alone.
  print_byte_context(bytes, 34, console);
  print_byte_context(bytes, 84, console);
  print_byte_context({}, 0, console);
  EXPECT_EQ(console.out_text,
            "  Bytes ab 0x00000020: FF FF [84] 01 45 4E 61 63 68 74 7A 75 67 00 54 65\n"
            "  Bytes ab 0x00000050: 00 00 00 00 [Dateiende]\n"
            "  Bytes ab 0x00000000: [Dateiende]\n");
}

// Whatever of the randomly damaged images of the checker's tests passes the
// check must list without fault.
TEST(InspectImageListing, ListsWhateverPassesTheCheck) {
  const ChannelTable channels;
  for (const std::vector<std::uint8_t>& bytes : test_images::damaged_images(20031015, 6000)) {
    const ImageCheck check = check_image(bytes);
    // Contents are complete only for an image without a fault, so the others are skipped. Nothing
    // is compared: the test asks only that print_listing gets through.
    if (!check.valid()) continue;
    CaptureConsole console;
    print_listing(check.contents, channels, console);
  }
}

}  // namespace
}  // namespace korvan::inspect
