/*
 * Runs check_image over known images and compares its verdict, its offsets and parts of its German
 * messages. Two images serve as starting points: the 84-byte worked example and the larger varied
 * image from the test builder. The fault and oddity tables hold small changes to a copy of one of
 * them, and two loops further down apply each change and look for the finding it must cause. Plain
 * offsets in the tables refer to the worked example: header 0-11, index 12-33, title record 34-53,
 * zero fill 54-63, description record 64-79, terminator 80-83. A different fixture would shift
 * them.
 */
#include "check/image_validator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "check/test_image_builder.h"

namespace korvan::check {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test_images::build_test_image;
using test_images::damaged_images;
using test_images::TestImage;
using test_images::varied_image;
using test_images::worked_example_bytes;

// Overwrites bytes in place, highest byte first, and never grows the vector: at() throws if the
// field would leave it. With width 2, the value 1079 (0x0437) becomes 0x04 at offset and 0x37
// behind it.
void put_be(Bytes& bytes, std::uint64_t offset, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes.at(offset + static_cast<std::uint64_t>(i)) = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
  }
}

// Gives failure messages a text in either case, since reading the fault of a valid image would
// dereference an empty optional.
std::string fault_text(const ImageCheck& check) { return check.fault ? check.fault->text : "(valid)"; }

TEST(ImageValidator, WorkedExampleIsValidAndDecodesInFull) {
  // The byte vector is a temporary that ends with this statement, so nothing in check may still
  // point into it when the fields are compared below.
  const ImageCheck check = check_image(worked_example_bytes());
  ASSERT_TRUE(check.valid()) << fault_text(check);
  const ImageContents& c = check.contents;
  // The sizes tie together: 34 index + 20 titles + 10 fill = 64 for the first part, then 16 for
  // the descriptions and 4 for the terminator make 84. The index size includes the 12 header
  // bytes.
  EXPECT_EQ(c.file_size, 84u);
  EXPECT_EQ(c.index_size, 34u);
  EXPECT_EQ(c.title_block_size, 20u);
  EXPECT_EQ(c.zero_fill_size, 10u);
  EXPECT_EQ(c.first_part_size, 64u);
  EXPECT_EQ(c.description_block_size, 16u);
  ASSERT_EQ(c.networks.size(), 1u);
  const NetworkGroup& network = c.networks[0];
  EXPECT_EQ(network.original_network_id, 1);
  EXPECT_EQ(network.transport_stream_id, 1079);
  ASSERT_EQ(network.services.size(), 1u);
  EXPECT_EQ(network.services[0].service_id, 28006);
  ASSERT_EQ(network.services[0].days.size(), 1u);
  const DayGroup& day = network.services[0].days[0];
  EXPECT_EQ(day.day_number, 52927);
  ASSERT_EQ(day.events.size(), 1u);
  // Offsets count from the start of the file. The event follows the header (12), the network
  // group's head (6), the service group's head (4) and the day group's head (4), which gives 26.
  EXPECT_EQ(day.events[0].offset, 26u);
  // The image holds the time as BCD bytes 0x20 and 0x15; the contents carry the decoded numbers.
  EXPECT_EQ(day.events[0].hour, 20);
  EXPECT_EQ(day.events[0].minute, 15);
  EXPECT_FALSE(day.events[0].minute_bit7);
  EXPECT_EQ(day.events[0].av_flags, 0x42);
  EXPECT_EQ(day.events[0].title_offset, 34u);
  ASSERT_EQ(c.titles.size(), 1u);
  const TitleRecord& title = c.titles[0];
  EXPECT_EQ(title.offset, 34u);
  // Three bytes for genre and duration, "Nachtzug" with its NUL (9) and "Teil 1" with its NUL (7)
  // make 19; a pad byte brings the record to an even 20.
  EXPECT_EQ(title.size, 20u);
  EXPECT_EQ(title.genre, 4);
  EXPECT_EQ(title.duration_hours, 1);
  EXPECT_EQ(title.duration_minutes, 45);
  EXPECT_EQ(title.title, "Nachtzug");
  EXPECT_TRUE(title.has_subtitle);
  EXPECT_EQ(title.subtitle, "Teil 1");
  ASSERT_EQ(c.descriptions.size(), 1u);
  EXPECT_EQ(c.descriptions[0].offset, 64u);
  // The length counts the whole record: 2 bytes of length, 3 of title offset, 9 of text, the NUL
  // and one pad byte.
  EXPECT_EQ(c.descriptions[0].size, 16u);
  EXPECT_EQ(c.descriptions[0].title_offset, 34u);
  EXPECT_EQ(c.descriptions[0].text, "Ein Krimi");
  EXPECT_TRUE(c.notes.empty());
}

// The builder that the other tests use must agree with the fixture.
TEST(ImageValidator, TestBuilderReproducesWorkedExample) {
  TestImage image;
  // The builder takes raw BCD bytes, so 1:45 is written 0x01, 0x45 here but compared as 1 and 45
  // above. The last value of the event is an index into titles, which the builder turns into the
  // file offset 34.
  image.titles = {{4, 0x01, 0x45, "Nachtzug", "Teil 1", "Ein Krimi"}};
  image.networks = {{1, 1079, {{28006, {{52927, {{0x20, 0x15, 0x42, 0}}}}}}}};
  EXPECT_EQ(build_test_image(image), worked_example_bytes());
}

TEST(ImageValidator, VariedImageIsValid) {
  const ImageCheck check = check_image(build_test_image(varied_image()));
  // An ASSERT, because after a fault the contents may be incomplete and titles[2] below might not
  // exist.
  ASSERT_TRUE(check.valid()) << fault_text(check);
  const ImageContents& c = check.contents;
  EXPECT_EQ(c.networks.size(), 5u);
  EXPECT_EQ(c.titles.size(), 5u);
  // Two of the five titles have an empty description text, and the builder writes no record for
  // those.
  EXPECT_EQ(c.descriptions.size(), 3u);
  EXPECT_EQ(c.titles[2].size, 4u);  // all four bytes zero
  EXPECT_EQ(c.first_part_size % 16, 0u);
  EXPECT_TRUE(c.notes.empty());
}

// Limits that a valid image may reach.
TEST(ImageValidator, EdgesOfTheLayoutAreValid) {
  // Each fill follows from the builder's rule: add 2 to the end of the titles, then round up to a
  // multiple of 16. For the third case the index takes 40 bytes and the titles 12 + 4, so 56 + 2 =
  // 58 rounds to 64 and leaves 8. For the longest texts, 34 + 132 = 166, and 168 rounds to 176,
  // leaving 10.
  struct {
    const char* name;
    TestImage image;
    std::uint64_t fill;
  } cases[] = {
      // Index 34 + title 28 = 62: the fill is the two obligatory bytes.
      {"fill of 2",
       {{{1, 1, {{1, {{52927, {{0x20, 0x15, 0, 0}}}}}}}}, {{4, 1, 0x45, std::string(24, 'a'), "", "x"}}},
       2},
      // Index 34 + title 30 = 64: the fill runs to the next multiple, 16 bytes.
      {"fill of 16",
       {{{1, 1, {{1, {{52927, {{0x20, 0x15, 0, 0}}}}}}}}, {{4, 1, 0x45, std::string(25, 'a'), "", ""}}},
       16},
      // The last title record is four zero bytes, which only the event's
      // reference tells from the fill.
      {"zero title last",
       {{{1, 1, {{1, {{52927, {{0x20, 0x15, 0, 0}, {0x21, 0x00, 0, 1}}}}}}}},
        {{4, 1, 0x45, "Nachtzug", "", ""}, {0, 0, 0, "", "", ""}}},
       8},
      {"longest texts",
       {{{1, 1, {{1, {{52927, {{0x23, 0x59, 0x7F, 0}}}}}}}},
        {{15, 0x99, 0x99, std::string(63, 't'), std::string(63, 's'), std::string(2040, 'd')}}},
       10},
  };
  for (const auto& c : cases) {
    const ImageCheck check = check_image(build_test_image(c.image));
    ASSERT_TRUE(check.valid()) << c.name << ": " << fault_text(check);
    EXPECT_EQ(check.contents.zero_fill_size, c.fill) << c.name;
  }
}

TEST(ImageValidator, ReportsWithoutRejecting) {
  // Bit 7 of a start minute is carried, not part of the minute.
  Bytes bytes = worked_example_bytes();
  // 0x95 is 0x15 with bit 7 set, so the minute still decodes to 15 while the bit gets its own note
  // at the byte's offset.
  bytes[27] = 0x95;
  ImageCheck check = check_image(bytes);
  ASSERT_TRUE(check.valid()) << fault_text(check);
  EXPECT_EQ(check.contents.networks[0].services[0].days[0].events[0].minute, 15);
  ASSERT_EQ(check.contents.notes.size(), 1u);
  EXPECT_EQ(check.contents.notes[0].offset, 27u);
  EXPECT_NE(check.contents.notes[0].text.find("Bit 7"), std::string::npos);

  // A title record that no event uses, and one that repeats another's key.
  TestImage image = varied_image();
  // Becomes titles[5]. It shares genre, duration, title and subtitle with titles[0] and differs in
  // having no description. The event added below uses it, so its note is about the repetition and
  // not about a missing event.
  image.titles.push_back({4, 0x01, 0x45, "Nachtzug", "Teil 1", ""});
  image.titles.push_back({0, 0x01, 0x00, "Frei", "", ""});
  // 19:00 follows the 18:45 event already in that day, which keeps the start times ascending. The
  // 5 refers to the first of the two added titles; the second, titles[6], stays unused.
  image.networks.back().services.back().days.back().events.push_back({0x19, 0x00, 0, 5});
  check = check_image(build_test_image(image));
  ASSERT_TRUE(check.valid()) << fault_text(check);
  ASSERT_EQ(check.contents.notes.size(), 2u);
  EXPECT_NE(
      check.contents.notes[0].text.find("gleicht dem bei Byte " + std::to_string(check.contents.titles[0].offset)),
      std::string::npos);
  EXPECT_EQ(check.contents.notes[1].offset, check.contents.titles[6].offset);
  EXPECT_NE(check.contents.notes[1].text.find("kein Sendetermin"), std::string::npos);
}

// One change to a valid image together with the finding it must cause. make works on a copy of the
// bytes and also receives the contents read from the unchanged image, so that cases on the varied
// image can look up offsets instead of counting them by hand.
struct FindingCase {
  const char* name;
  bool varied;  // the varied image, else the worked example
  // Changes the valid image and returns the offset that must be named.
  std::function<std::uint64_t(Bytes&, const ImageContents&)> make;
  const char* expected;  // part of the message
};

// The table is built at the first call and then shared by reference. The cases do not depend on
// each other's order, as the loop hands each a fresh copy of its image.
const std::vector<FindingCase>& fault_cases() {
  static const std::vector<FindingCase> cases = {
      // Header.
      {"empty file", false,
       [](Bytes& b, const ImageContents&) {
         b.clear();
         return 0;
       },
       "leere Datei"},
      {"one byte", false,
       [](Bytes& b, const ImageContents&) {
         b.resize(1);
         // A header cut short is reported at the end of the file, here offset 1, not at the start
         // of the header.
         return 1;
       },
       "Kopf von 12 Bytes"},
      {"wrong magic", false,
       [](Bytes& b, const ImageContents&) {
         b[3] = 'x';
         // A wrong field is named by its first byte: the magic starts at 0 although byte 3 was
         // changed.
         return 0;
       },
       "49 6E 66 78, erwartet \"Info\""},
      {"magic of a failed upload", false,
       [](Bytes& b, const ImageContents&) {
         put_be(b, 0, 0, 4);
         return 0;
       },
       "misslang"},
      {"address off the 16-byte grid", false,
       [](Bytes& b, const ImageContents&) {
         b[7] = 0x41;
         return 4;
       },
       "0x9C000041"},
      {"address below the device base", false,
       [](Bytes& b, const ImageContents&) {
         b[4] = 0x9B;
         return 4;
       },
       "0x9B000040"},
      {"address behind the file", false,
       [](Bytes& b, const ImageContents&) {
         // Byte 7 is the low byte of the address. 0x60 moves the end of the first part to 96,
         // still a multiple of 16 but beyond the 84 bytes there are.
         b[7] = 0x60;
         return 4;
       },
       "nur 84 Bytes"},
      {"huge address", false,
       [](Bytes& b, const ImageContents&) {
         put_be(b, 4, 0xFFFFFFF0, 4);
         return 4;
       },
       "0xFFFFFFF0"},
      {"description length too long", false,
       [](Bytes& b, const ImageContents&) {
         // 0x14 asks for 20 bytes of descriptions. Behind the first part's 64 bytes and with 4
         // kept for the terminator, 84 - 64 - 4 = 16 are left.
         b[11] = 0x14;
         return 8;
       },
       "erwartet höchstens 16"},
      {"huge description length", false,
       [](Bytes& b, const ImageContents&) {
         put_be(b, 8, 0xFFFFFFFF, 4);
         return 8;
       },
       "4294967295"},
      {"truncated", false,
       [](Bytes& b, const ImageContents&) {
         // The missing byte is the file's last, yet the fault names the length field at 8: with 83
         // bytes only 83 - 64 - 4 = 15 remain for descriptions, fewer than the 16 announced.
         b.pop_back();
         return 8;
       },
       "erwartet höchstens 15"},
      {"byte left over", false,
       [](Bytes& b, const ImageContents&) {
         b.push_back(0);
         return 84;
       },
       "1 Bytes hinter"},
      // Index.
      {"no network group", false,
       [](Bytes& b, const ImageContents&) {
         // The end marker 0xFFFF in place of the first network id makes the index end before it
         // holds a group.
         put_be(b, 12, 0xFFFF, 2);
         return 12;
       },
       "mindestens eine Netzgruppe"},
      {"network group empty", false,
       [](Bytes& b, const ImageContents&) {
         b[17] = 0;
         return 16;
       },
       "Netzgruppe der Länge 0"},
      {"network body too long", false,
       [](Bytes& b, const ImageContents&) {
         // Group lengths count 16-bit words behind the length field. The correct value is 7 (14
         // bytes, 18 to 32); with 8 the group reaches 34 and takes in the end marker at 32, where
         // two bytes cannot hold another service group's head.
         b[17] = 8;
         return 32;
       },
       "Länge der Netzgruppe passt nicht"},
      {"network body too short", false,
       [](Bytes& b, const ImageContents&) {
         // Six words end the network group at byte 30, but the service group inside it still
         // claims 5 words from 22, up to 32. The inner length is therefore the one reported, at
         // 20.
         b[17] = 6;
         return 20;
       },
       "Länge der Dienstgruppe 5 Wörter reicht bis Byte 32"},
      {"huge network body", false,
       [](Bytes& b, const ImageContents&) {
         put_be(b, 16, 0xFFFF, 2);
         return 16;
       },
       "65535 Wörter"},
      {"service group empty", false,
       [](Bytes& b, const ImageContents&) {
         b[21] = 0;
         return 20;
       },
       "Dienstgruppe der Länge 0"},
      {"day group empty", false,
       [](Bytes& b, const ImageContents&) {
         b[25] = 0;
         return 24;
       },
       "Taggruppe der Länge 0"},
      {"day body not whole events", false,
       [](Bytes& b, const ImageContents&) {
         // An event takes 6 bytes, 3 words, so a day's length must be a multiple of 3.
         b[25] = 2;
         return 24;
       },
       "Vielfaches von 3"},
      {"end marker missing", false,
       [](Bytes& b, const ImageContents&) {
         // 0xFFFE no longer ends the index and reads as a network id. Its group head then covers
         // bytes 32 to 37, and the length at 36 is made of title bytes: 0x45 and 'N' (0x4E) give
         // 17742.
         b[33] = 0xFE;
         return 36;
       },
       "Länge der Netzgruppe 17742 Wörter"},
      {"title offset inside a record", false,
       [](Bytes& b, const ImageContents&) {
         // 0x23 is 35, one byte into the record that starts at 34. The title offset begins at 29,
         // behind hour, minute and flags.
         b[31] = 0x23;
         return 29;
       },
       "verweist auf Byte 35"},
      {"title offset counted from the title block", false,
       [](Bytes& b, const ImageContents&) {
         // An offset of 0 would be right if it were counted from the title block; adding the index
         // size 34 gives the true start, which is what the message hints at.
         b[31] = 0;
         return 29;
       },
       "fehlt die Indexgröße 34?"},
      {"title offset far out", false,
       [](Bytes& b, const ImageContents&) {
         put_be(b, 29, 0xFFFFFF, 3);
         return 29;
       },
       "16777215"},
      // Title records and fill.
      {"pad byte not zero", false,
       [](Bytes& b, const ImageContents&) {
         // Byte 53 pads the title record to an even length and still belongs to it; the zero fill
         // starts at 54.
         b[53] = 0x01;
         return 53;
       },
       "Füllbyte 0x01"},
      {"fill not zero", false,
       [](Bytes& b, const ImageContents&) {
         b[60] = 0x20;
         return 60;
       },
       "Nullfüllung"},
      {"fill too long", false,
       [](Bytes& b, const ImageContents&) {
         // Inserts 16 zeros before the descriptions and moves the address along to 80, so that the
         // header stays consistent and the length of the fill is the one thing wrong: 54 to 80 is
         // 26 bytes, where 10 suffice to reach the next multiple of 16.
         b.insert(b.begin() + 64, 16, 0);
         b[7] = 0x50;
         return 54;
       },
       "Nullfüllung von 26 Bytes"},
      {"title running into the descriptions", false,
       [](Bytes& b, const ImageContents&) {
         // Overwrites title, subtitle, their NULs and the fill up to the end of the first part at
         // 64, so the search for the title's NUL, starting at 37, must stop there and not run on
         // into the descriptions.
         std::fill(b.begin() + 37, b.begin() + 64, 'n');
         return 37;
       },
       "Titel ohne NUL vor dem Ende des ersten Teils"},
      // Descriptions and terminator.
      {"description length odd", false,
       [](Bytes& b, const ImageContents&) {
         b[65] = 0x11;
         return 64;
       },
       "Satzlänge 17"},
      {"description length short of its text", false,
       [](Bytes& b, const ImageContents&) {
         // A length of 14 ends the record at 78, exactly where the NUL stands, so the text from 69
         // has no end within the record.
         b[65] = 0x0E;
         return 69;
       },
       "ohne NUL innerhalb der Satzlänge 14"},
      {"description length past the block", false,
       [](Bytes& b, const ImageContents&) {
         // 64 + 18 = 82 passes the end of the description block at 80, although the file itself
         // goes on to 84.
         b[65] = 0x12;
         return 64;
       },
       "reicht bis Byte 82"},
      {"description longer than its text", true,
       [](Bytes& b, const ImageContents& c) {
         const DescriptionRecord& d = c.descriptions[2];  // "Zehn Bytes", 16 bytes with its NUL
         b[d.offset + 5 + 9] = 0;                         // text now 9 bytes: 15 -> 16 still fits
         b[d.offset + 5 + 8] = 0;                         // text 8 bytes: 14 bytes expected
         return d.offset;
       },
       "erwartet 14 für einen Beschreibungstext von 8 Bytes"},
      {"description pad not zero", false,
       [](Bytes& b, const ImageContents&) {
         b[79] = 0x01;
         return 79;
       },
       "Füllbyte 0x01"},
      {"description text empty", false,
       [](Bytes& b, const ImageContents&) {
         b[69] = 0;
         return 69;
       },
       "leerer Beschreibungstext"},
      {"description of no title record", false,
       [](Bytes& b, const ImageContents&) {
         // 0x24 is 36, inside the title record at 34. The reference begins at 66, behind the 2
         // length bytes.
         b[68] = 0x24;
         return 66;
       },
       "Beschreibungssatz verweist auf Byte 36"},
      {"terminator before the block's end", false,
       [](Bytes& b, const ImageContents&) {
         // Block length and file grow by 4 together, so the header fits. The record expected at 80
         // then reads length 0, while the terminator belongs at 84.
         b[11] = 20;
         b.resize(88, 0);
         return 80;
       },
       "Satzlänge 0 (Abschluss)"},
      {"description block one byte short", false,
       [](Bytes& b, const ImageContents&) {
         // The block now ends at 81, one byte behind the first record, too little for another
         // record's length field. The file grows to 85 so that the header check does not stop the
         // reading first.
         b[11] = 17;
         b.resize(85, 0);
         return 80;
       },
       "nur 1 Byte"},
      {"terminator not zero", false,
       [](Bytes& b, const ImageContents&) {
         b[82] = 0x01;
         return 82;
       },
       "im Abschluss des Beschreibungsblocks"},
      // Order in the varied image.
  };
  return cases;
}

// Values the walk does not depend on: the image stays valid, and each is
// listed as an oddity with its offset.
const std::vector<FindingCase>& oddity_cases() {
  static const std::vector<FindingCase> cases = {
      // The subtitle then reads as a title record of its own that no event
      // uses: genre and duration bytes of text.
      {"subtitle not announced", false,
       [](Bytes& b, const ImageContents&) {
         // Clears bit 7 of the genre byte, which announces a subtitle. The first record then ends
         // at 46, and "Teil 1" with its NUL and the pad byte forms a record from 46 to 54, so the
         // walk still fits; 'T' (0x54) gives genre 84.
         b[34] = 0x04;
         return 46;
       },
       "Genre 84"},
      {"hour past 23", false,
       [](Bytes& b, const ImageContents&) {
         b[26] = 0x24;
         return 26;
       },
       "Startstunde 0x24"},
      {"hour not BCD", false,
       [](Bytes& b, const ImageContents&) {
         b[26] = 0x1A;
         return 26;
       },
       "Startstunde 0x1A"},
      {"minute past 59", false,
       [](Bytes& b, const ImageContents&) {
         b[27] = 0x60;
         return 27;
       },
       "Startminute 0x60"},
      {"minute not BCD under bit 7", false,
       [](Bytes& b, const ImageContents&) {
         // Without bit 7 the value is 0x0F, whose low digit is not decimal; the message shows the
         // whole byte.
         b[27] = 0x8F;
         return 27;
       },
       "Startminute 0x8F"},
      {"sound flag bit 7", false,
       [](Bytes& b, const ImageContents&) {
         b[28] = 0xC2;
         return 28;
       },
       "Bit 7 frei"},
      {"genre 16", false,
       [](Bytes& b, const ImageContents&) {
         // 0x90 is the subtitle bit 0x80 plus genre 16, one past the highest genre, 15.
         b[34] = 0x90;
         return 34;
       },
       "Genre 16"},
      {"duration hours not BCD", false,
       [](Bytes& b, const ImageContents&) {
         b[35] = 0x0A;
         return 35;
       },
       "Dauer in Stunden 0x0A"},
      {"duration minutes not BCD", false,
       [](Bytes& b, const ImageContents&) {
         b[36] = 0xA0;
         return 36;
       },
       "Dauer in Minuten 0xA0"},
      {"subtitle announced but empty", false,
       [](Bytes& b, const ImageContents&) {
         // The subtitle is now a single NUL at 46. The record shrinks to 13 bytes plus a pad byte
         // and ends at 48, leaving a fill of 16 up to 64, which is still a valid length.
         std::fill(b.begin() + 46, b.begin() + 53, 0);
         return 46;
       },
       "leerer Untertitel"},
      {"two descriptions of one title", true,
       [](Bytes& b, const ImageContents& c) {
         // The title reference stands 2 bytes into the record. The second description now names
         // the same title as the first.
         put_be(b, c.descriptions[1].offset + 2, c.descriptions[0].title_offset, 3);
         return c.descriptions[1].offset + 2;
       },
       "höchstens einen je Titelsatz"},
      {"descriptions out of title order", true,
       [](Bytes& b, const ImageContents& c) {
         // Here the reference goes back to the first title after the second one was named, so it
         // descends rather than repeats its direct predecessor.
         put_be(b, c.descriptions[2].offset + 2, c.descriptions[0].title_offset, 3);
         return c.descriptions[2].offset + 2;
       },
       "aufsteigende Titelverweise"},
      {"network pair repeated", true,
       [](Bytes& b, const ImageContents& c) {
         // The transport stream id stands 2 bytes into the group. Changing 1101 to 1079 repeats
         // the pair of the first group; the finding names the start of the group, not the changed
         // field.
         put_be(b, c.networks[1].offset + 2, 1079, 2);
         return c.networks[1].offset;
       },
       "Netz 1/Transportstrom 1079 nach Netz 1/Transportstrom 1079"},
      {"networks descending", true,
       [](Bytes& b, const ImageContents& c) {
         put_be(b, c.networks[4].offset, 132, 2);
         return c.networks[4].offset;
       },
       "Netz 132/Transportstrom 1 nach Netz 133/Transportstrom 33"},
      {"services descending", true,
       [](Bytes& b, const ImageContents& c) {
         put_be(b, c.networks[0].services[1].offset, 28005, 2);
         return c.networks[0].services[1].offset;
       },
       "Dienst 28005 nach Dienst 28006"},
      {"days repeated", true,
       [](Bytes& b, const ImageContents& c) {
         put_be(b, c.networks[0].services[0].days[1].offset, 52927, 2);
         return c.networks[0].services[0].days[1].offset;
       },
       "Tag 52927 nach Tag 52927"},
      {"start times descending", true,
       [](Bytes& b, const ImageContents& c) {
         // Changes the first event from 09:05 to 21:05, but the finding belongs to the next one,
         // 20:15, which now starts earlier than its predecessor.
         b[c.networks[0].services[0].days[0].events[0].offset] = 0x21;
         return c.networks[0].services[0].days[0].events[1].offset;
       },
       "20:15 mit Titelsatz"},
      {"equal start times with descending titles", true,
       [](Bytes& b, const ImageContents& c) {
         const auto& events = c.networks[0].services[0].days[0].events;
         // The second and third event both start at 20:15. Pointing the third at the first title
         // puts its reference below that of the second, which uses titles[1].
         put_be(b, events[2].offset + 3, events[0].title_offset, 3);
         return events[2].offset;
       },
       "bei gleicher Zeit aufsteigende Titelverweise"},
  };
  return cases;
}

TEST(ImageValidator, NamesTheFirstFaultWithItsOffset) {
  const Bytes varied = build_test_image(varied_image());
  const ImageContents varied_contents = check_image(varied).contents;
  const ImageContents example_contents = check_image(worked_example_bytes()).contents;
  for (const FindingCase& c : fault_cases()) {
    Bytes bytes = c.varied ? varied : worked_example_bytes();
    // make has to run before the check, because it both changes bytes and returns the offset to
    // expect. The contents passed in describe the image as it was before.
    const std::uint64_t offset = c.make(bytes, c.varied ? varied_contents : example_contents);
    const ImageCheck check = check_image(bytes);
    // Must hold before fault is dereferenced in the next lines.
    ASSERT_FALSE(check.valid()) << c.name;
    EXPECT_EQ(check.fault->offset, offset) << c.name << ": " << check.fault->text;
    EXPECT_NE(check.fault->text.find(c.expected), std::string::npos) << c.name << ": " << check.fault->text;
  }
}

TEST(ImageValidator, ListsOdditiesAndReadsOn) {
  const Bytes varied = build_test_image(varied_image());
  const ImageContents varied_contents = check_image(varied).contents;
  const ImageContents example_contents = check_image(worked_example_bytes()).contents;
  for (const FindingCase& c : oddity_cases()) {
    Bytes bytes = c.varied ? varied : worked_example_bytes();
    const std::uint64_t offset = c.make(bytes, c.varied ? varied_contents : example_contents);
    const ImageCheck check = check_image(bytes);
    ASSERT_TRUE(check.valid()) << c.name << ": " << fault_text(check);
    ASSERT_FALSE(check.oddities.empty()) << c.name;
    // One change may cause several oddities, so only the first in reading order is compared.
    EXPECT_EQ(check.oddities[0].offset, offset) << c.name << ": " << check.oddities[0].text;
    EXPECT_NE(check.oddities[0].text.find(c.expected), std::string::npos) << c.name << ": " << check.oddities[0].text;
  }

  // A title longer than 63 bytes is read to its NUL.
  TestImage image = varied_image();
  image.titles[1].title = std::string(64, 'w');
  const ImageCheck check = check_image(build_test_image(image));
  ASSERT_TRUE(check.valid()) << fault_text(check);
  ASSERT_EQ(check.oddities.size(), 1u);
  // The finding points at the title text, which starts behind the genre byte and the two duration
  // bytes.
  EXPECT_EQ(check.oddities[0].offset, check.contents.titles[1].offset + 3);
  EXPECT_EQ(check.oddities[0].text, "Titel von 64 Bytes, erwartet höchstens 63 Bytes");
  EXPECT_EQ(check.contents.titles[1].title, std::string(64, 'w'));

  // The images of the layout tests hold none.
  EXPECT_TRUE(check_image(varied).oddities.empty());
  EXPECT_TRUE(check_image(worked_example_bytes()).oddities.empty());
}

// Random damage to valid images and random bytes of every small size: the
// check must end cleanly with a verdict (the sanitizer build catches any
// read outside the buffer). What passes is listed without fault too, in
// the inspector's tests.
TEST(ImageValidator, SurvivesRandomDamage) {
  // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  for (const Bytes& bytes : damaged_images(20031015, 6000)) {
    const ImageCheck check = check_image(bytes);
    if (check.fault) {
      // An offset equal to the size is allowed: a file that ends too early is reported at its end,
      // as in the one-byte case.
      ASSERT_LE(check.fault->offset, bytes.size()) << check.fault->text;
      continue;
    }
    const ImageContents& c = check.contents;
    // Damage can leave an image valid, for instance by changing a letter in a title. The sizes
    // must then still cover the file without a gap; the 4 is the terminator.
    ASSERT_EQ(c.file_size, c.first_part_size + c.description_block_size + 4);
    ASSERT_EQ(c.first_part_size, c.index_size + c.title_block_size + c.zero_fill_size);
  }
}

}  // namespace
}  // namespace korvan::check
