// The course of a conversion over guides held in memory: what it prints,
// the image it returns, the order in which listings and guide text are
// committed, and the guides it refuses.
#include "guide/conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/image_validator.h"
#include "guide/genre_file.h"
#include "tests/fixtures.h"
#include "tests/packing.h"
#include "tests/utc_zone.h"

namespace korvan {
namespace {

using testing::kNachtzugGuide;
using testing::kNachtzugImage;

struct CourseRun {
  ConversionResult result;
  std::string out;
  std::string err;
};

CourseRun convert(const std::vector<std::pair<std::string, std::string>>& guides, const std::string& sender = "",
            CalendarDate today = {2003, 10, 13}) {
  ChannelTable table;
  if (!sender.empty()) table.load_sender_text(sender);
  const testing::UtcZone zone;
  FixedClock clock(today, &zone);
  CaptureConsole console;
  Conversion conversion(table, clock, console);
  GuidesInMemory memory;
  for (const auto& [name, bytes] : guides) memory.add(name, bytes);
  CourseRun run;
  run.result = conversion.convert(memory, guides.at(0).first, guides.size() > 1 ? guides[1].first : "", nullptr);
  run.out = console.out_text;
  run.err = console.err_text;
  return run;
}

TEST(Conversion, InMemoryTheImageAndTheTextsAreThoseOfAWrittenImage) {
  struct {
    std::string guide;
    std::string out;
    std::size_t image_size;
  } cases[] = {
      {kNachtzugGuide,
       "\nheute=CEBD\rKonvertiere... 1\rErgebnis der Konvertierung:          \n"
       "  1 Startzeiten: 1 Filme + 0 Wiederholungen\n  34+20+20=74 Bytes\n",
       kNachtzugImage.size()},
      {"", "\nheute=CEBD\rErgebnis der Konvertierung:          \n"
           "  0 Startzeiten: 0 Filme + 0 Wiederholungen\n  14+0+0=14 Bytes\n",
       0},
  };
  for (const auto& c : cases) {
    const CourseRun run = convert({{"guide.txt", c.guide}});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.result.image.size(), c.image_size);
  }
  EXPECT_EQ(convert({{"guide.txt", kNachtzugGuide}}).result.image,
            std::vector<std::uint8_t>(kNachtzugImage.begin(), kNachtzugImage.end()));
}

// Held listings are committed before the guide text that follows them and
// at the end: the first programme committed owns the title record and so
// keeps its description.
TEST(Conversion, ListingsAreCommittedBeforeTheNextGuideText) {
  const std::string sender = "ZDF: ,28006,1079,1,zdf.de\n";
  const std::string listing =
      "<tv><programme start=\"200310151900 +0000\" stop=\"200310152045 +0000\" channel=\"zdf.de\">"
      "<title>Nachtzug</title><sub-title>Teil 1</sub-title><desc>Aus der Liste</desc>"
      "<category>Drama</category></programme></tv>";
  struct {
    std::vector<std::pair<std::string, std::string>> guides;
    std::string description;
  } cases[] = {
      {{{"liste.xml", listing}, {"guide.txt", kNachtzugGuide}}, "Aus der Liste"},
      {{{"guide.txt", kNachtzugGuide}, {"liste.xml", listing}}, "Ein Krimi"},
  };
  for (const auto& c : cases) {
    const CourseRun run = convert(c.guides, sender);
    ASSERT_EQ(run.result.outcome, ConversionOutcome::image_written) << run.out;
    const std::string image(run.result.image.begin(), run.result.image.end());
    EXPECT_NE(run.out.find("2 Startzeiten: 1 Filme + 1 Wiederholungen"), std::string::npos) << run.out;
    EXPECT_NE(image.find(c.description), std::string::npos) << c.description;
  }
}

// A network id of 65535 would read as the index's end marker: such a row
// keeps its place in the table (the rows behind it keep their numbers) but
// gets no events, whatever the guide's format, and it is named once.
TEST(Conversion, EndMarkerNetworkRowStoresNoEvent) {
  const std::string sender = "Ende: ,1,2,65535,ende.de\nZDF: ,28006,1079,1\n";
  const std::string block_of_end = "Titel: A\nEpisode: L\xE4nge: 1:00\nEnde: 15.10./20:15\nDarsteller: X\nD\n";
  const std::string listing_of_end =
      "<tv><programme start=\"200310151900 +0000\" channel=\"ende.de\"><title>B</title></programme></tv>";
  for (const auto& guides : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {{"guide.txt", block_of_end + kNachtzugGuide}},
           {{"liste.xml", listing_of_end}, {"guide.txt", kNachtzugGuide}},
       }) {
    const CourseRun run = convert(guides, sender);
    EXPECT_NE(run.out.find("1 Startzeiten: 1 Filme"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("\nsender.txt Zeile 1 (\"Ende: \"): Netzkennung 65535 ist die Endmarke des Index, fuer "
                           "diesen Sender werden keine Sendungen gespeichert.\n"),
              0u)
        << run.err;
    const std::vector<std::uint8_t> first_network = {0x00, 0x01, 0x04, 0x37};
    ASSERT_GE(run.result.image.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(run.result.image.begin() + 12, run.result.image.begin() + 16), first_network);
  }
}

// A broken packed guide names the file and how far it unpacked, whatever
// it holds; nothing is built from it.
TEST(Conversion, BrokenPackedGuideIsRefusedWithTheBytesUnpacked) {
  std::string text;
  while (text.size() < 300000) text += kNachtzugGuide;
  const std::string whole = testing::gzip_packed(text);
  const std::string listing = testing::gzip_packed(testing::kNachtzugXmltv);
  struct {
    std::string name;
    std::string bytes;
  } cases[] = {
      {"broken.txt.gz", whole.substr(0, whole.size() / 2)},
      {"broken.xml.gz", listing.substr(0, listing.size() - 9)},
      {"broken.txt.gz", whole.substr(0, 40) + std::string(200, 'x') + whole.substr(240)},
  };
  for (const auto& c : cases) {
    const CourseRun run = convert({{c.name, c.bytes}});
    EXPECT_EQ(run.result.outcome, ConversionOutcome::guide_refused);
    EXPECT_TRUE(run.result.image.empty());
    const std::string prefix = "\n Fehler: Datei '" + c.name + "': gepackte Daten sind besch\xE4" "digt (nach ";
    const std::size_t at = run.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string rest = run.out.substr(at + prefix.size());
    EXPECT_EQ(rest.substr(rest.find(' ')), " entpackten Bytes)\n") << rest;
    const unsigned long unpacked = std::stoul(rest);
    EXPECT_LE(unpacked, c.name.ends_with(".xml.gz") ? testing::kNachtzugXmltv.size() : text.size()) << c.name;
  }
}

// After a conversion of listings, the categories that gave no genre are
// listed, each counted once for each programme held; the user's words
// give genres before the built-in ones.
TEST(Conversion, CategoriesWithoutAGenreAreListedAndOwnWordsGiveGenres) {
  ChannelTable table;
  table.load_sender_text("ZDF: ,28006,1079,1,zdf.de\n");
  const testing::UtcZone zone;
  FixedClock clock({2003, 10, 13}, &zone);
  auto programme = [](const std::string& day_hour, const std::string& title, const std::string& categories) {
    return "<programme start=\"200310" + day_hour + "00 +0000\" channel=\"zdf.de\"><title>" + title + "</title>" +
           categories + "</programme>";
  };
  const std::string listing =
      "<tv>" + programme("1520", "A", "<category>Nachrichten</category><category>Nachrichten</category>") +
      programme("1521", "B", "<category>Magazin</category><category>Nachrichten</category>") +
      // Held once: the same programme again.
      programme("1521", "B", "<category>Magazin</category><category>Nachrichten</category>") +
      programme("1522", "C", "<category>Magazin</category><category>Krimi</category>") +
      // Before today: not held, not counted.
      programme("1020", "D", "<category>Magazin</category>") + "</tv>";
  struct {
    std::string genre_text;
    std::string report;
    std::vector<int> genres;  // in start order
  } cases[] = {
      {"",
       "XMLTV: Kategorien, die kein Genre ergaben (vorn die Zahl der Sendungen); eine Zeile Wort,Genre in genre.txt "
       "gibt ihnen eines:\n      2  Nachrichten\n      1  Magazin\n",
       {0, 0, 14}},
      {"Magazin,3\nKrimi,1\n",
       "XMLTV: Kategorien, die kein Genre ergaben (vorn die Zahl der Sendungen); eine Zeile Wort,Genre in genre.txt "
       "gibt ihnen eines:\n      1  Nachrichten\n",
       {0, 3, 3}},
  };
  for (const auto& c : cases) {
    CaptureConsole console;
    ListingGenreWords words;
    read_genre_text(c.genre_text, words, console);
    Conversion conversion(table, clock, console);
    conversion.use_genre_words(words);
    GuidesInMemory memory;
    memory.add("tv.xml", listing);
    const ConversionResult result = conversion.convert(memory, "tv.xml", "", nullptr);
    ASSERT_EQ(result.outcome, ConversionOutcome::image_written);
    EXPECT_TRUE(console.err_text.ends_with(c.report)) << console.err_text;
    // Title records stand in the image in commit order, here start order.
    std::vector<int> genres;
    for (const check::TitleRecord& title : check::check_image(result.image).contents.titles) {
      genres.push_back(title.genre);
    }
    EXPECT_EQ(genres, c.genres) << c.genre_text;
  }
}

TEST(Conversion, AMissingSecondGuideDropsTheFirst) {
  ChannelTable table;
  FixedClock clock({2003, 10, 13});
  CaptureConsole console;
  Conversion conversion(table, clock, console);
  GuidesInMemory memory;
  memory.add("guide.txt", kNachtzugGuide);
  const ConversionResult result = conversion.convert(memory, "guide.txt", "fehlt.txt", nullptr);
  EXPECT_EQ(result.outcome, ConversionOutcome::guide_missing);
  EXPECT_TRUE(result.image.empty());
  EXPECT_EQ(console.out_text, "\nheute=CEBD\rKonvertiere... 1\n Fehler: Datei 'fehlt.txt' nicht gefunden!\n");
}

}  // namespace
}  // namespace korvan
