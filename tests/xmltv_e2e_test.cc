// Whole-process tests of XMLTV listings and of guide text saved as UTF-8:
// images byte for byte, refusals of broken files with the old image kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "packing.h"
#include "image_check.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

const std::string kBanner = "\nKORVAN - Konvertierung von Movieguide-Dateien ins Nox-EPG-Format";
// The numbers are service, transport stream and network. The id zdf.de after them is the one
// nachtzug_listing gives its channel, and that match ties the programme to the service.
const std::string kZdfSender = "ZDF: ,28006,1079,1,zdf.de,ZDF.de\n";

// The worked example as a listing; `declaration` is the XML declaration,
// `desc` the description in UTF-8.
std::string nachtzug_listing(const std::string& declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
                             const std::string& desc = "Ein Krimi") {
  return declaration +
         "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
         "<tv generator-info-name=\"test\">\n"
         "  <channel id=\"zdf.de\"><display-name>Zweites</display-name></channel>\n"
         "  <programme start=\"20031015201500 +0200\" stop=\"20031015220000 +0200\" channel=\"zdf.de\">\n"
         "    <title lang=\"de\">Nachtzug</title>\n"
         "    <sub-title lang=\"de\">Teil 1</sub-title>\n"
         "    <desc lang=\"de\">" +
         desc +
         "</desc>\n"
         "    <category lang=\"de\">Drama</category>\n"
         "    <audio><stereo>stereo</stereo></audio>\n"
         "    <video><aspect>16:9</aspect></video>\n"
         "  </programme>\n"
         "</tv>\n";
}

// KORVAN_TODAY fixes the day, which the program prints as heute=CEBD: hexadecimal for Modified
// Julian Day 52925, 13 October 2003. TZ fixes the zone, so neither the machine's clock nor its
// settings can change an expected output.
ProcessOptions in_berlin(const TempDir& dir) {
  ProcessOptions options;
  options.working_dir = dir.path();
  options.env = {{"KORVAN_TODAY", "2003-10-13"}, {"TZ", "Europe/Berlin"}};
  return options;
}

// Converts `files` (name, bytes) and returns the image ("" when none).
std::string image_of(const std::vector<std::pair<std::string, std::string>>& files, ProcessResult* result = nullptr) {
  TempDir dir;
  dir.write("sender.txt", kZdfSender);
  std::vector<std::string> argv = {korvan_path()};
  for (const auto& [name, bytes] : files) {
    dir.write(name, bytes);
    argv.push_back(name);
  }
  argv.push_back("COM0");
  ProcessResult r = run_process(argv, in_berlin(dir));
  if (result != nullptr) *result = r;
  // Two failed runs would compare equal as empty strings, so a test that takes its expected image
  // from here has to check that image first, as EveryEncodingGivesTheSameImage does.
  if (!dir.exists("filminfo.bin")) return "";
  EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
  return dir.read("filminfo.bin");
}

TEST(XmltvProcess, ConvertsTheWorkedExample) {
  ProcessResult r;
  EXPECT_EQ(image_of({{"nachtzug.xml", nachtzug_listing()}}, &r), kNachtzugImage);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kBanner +
                       "\n  Dateien: nachtzug.xml \n\nheute=CEBD\rKonvertiere... 1\rErgebnis der Konvertierung:"
                       "          \n  1 Startzeiten: 1 Filme + 0 Wiederholungen\n  34+20+20=74 Bytes\n");
  EXPECT_EQ(r.err, "");
}

TEST(XmltvProcess, PlainGzipAndXzGiveTheSameImage) {
  const std::string listing = nachtzug_listing();
  EXPECT_EQ(image_of({{"tv.xml.gz", gzip_packed(listing)}}), kNachtzugImage);
  EXPECT_EQ(image_of({{"tv.xml.xz", xz_packed(listing)}}), kNachtzugImage);
  // Two gzip members one after the other are one stream of data.
  const std::string half = listing.substr(0, 200);
  // Byte 200 falls inside the programme's start time, after 200310, so a reader that stopped at
  // the end of the first member would hand on a listing cut off in the middle of a tag.
  EXPECT_EQ(image_of({{"tv.gz", gzip_packed(half) + gzip_packed(listing.substr(200))}}), kNachtzugImage);
}

// The same listing in every encoding it may declare: "EURO" stands for the
// euro sign, "ue" and "ae" for the umlauts, written as each encoding can.
TEST(XmltvProcess, EveryEncodingGivesTheSameImage) {
  const std::string desc_utf8 = "Ein Krimi f\xC3\xBCr K\xC3\xA4the, 5 \xE2\x82\xAC";
  const std::string expected = image_of({{"tv.xml", nachtzug_listing("", desc_utf8)}});
  // The image stores the text as Windows-1252, ü as FC, ä as E4 and the euro sign as 80. Asserting
  // it here also stops the test when the reference run gave no image, since an empty expected
  // value would match other empty ones.
  ASSERT_NE(expected.find("Ein Krimi f\xFCr K\xE4the, 5 \x80"), std::string::npos);

  auto single_byte = [](const std::string& name, const std::string& ue, const std::string& ae,
                        const std::string& euro) {
    return nachtzug_listing("<?xml version=\"1.0\" encoding=\"" + name + "\"?>\n",
                            "Ein Krimi f" + ue + "r K" + ae + "the, 5 " + euro);
  };
  // Decodes the UTF-8 text to code points and writes them as 16-bit units. It handles sequences of
  // one to three bytes, which is enough for this listing; longer ones would need surrogate pairs.
  auto utf16 = [&](bool little_endian) {
    std::string utf8 = nachtzug_listing("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", desc_utf8);
    std::u16string units;
    for (size_t i = 0; i < utf8.size();) {
      unsigned char c = static_cast<unsigned char>(utf8[i]);
      char32_t code = c;
      int length = 1;
      // Tested before C0, because a three-byte lead is also at least C0. E2 82 AC gives 2 << 12 |
      // 2 << 6 | 2C = 20AC, the euro sign.
      if (c >= 0xE0) {
        code = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
        length = 3;
      } else if (c >= 0xC0) {
        // C3 BC gives 3 << 6 | 3C = FC, the letter ü.
        code = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
        length = 2;
      }
      units.push_back(static_cast<char16_t>(code));
      i += static_cast<size_t>(length);
    }
    // The declaration says UTF-16 without a byte order, so the mark in front has to tell it: FF FE
    // for low byte first, FE FF for high byte first.
    std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : units) {
      char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
      bytes += little_endian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
  };
  const std::vector<std::pair<std::string, std::string>> listings = {
      {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + nachtzug_listing("", desc_utf8)},
      {"UTF-16LE", utf16(true)},
      {"UTF-16BE", utf16(false)},
      {"ISO-8859-1", single_byte("ISO-8859-1", "\xFC", "\xE4", "&#x20AC;")},
      {"ISO-8859-15", single_byte("ISO-8859-15", "\xFC", "\xE4", "\xA4")},
      {"Windows-1252", single_byte("windows-1252", "\xFC", "\xE4", "\x80")},
      {"US-ASCII", single_byte("US-ASCII", "&#252;", "&#xe4;", "&#8364;")},
  };
  for (const auto& [encoding, bytes] : listings) EXPECT_EQ(image_of({{"tv.xml", bytes}}), expected) << encoding;
}

TEST(XmltvProcess, BrokenAndHostileListingsAreRefused) {
  const std::string listing = nachtzug_listing();
  std::string broken_gzip = gzip_packed(listing);
  broken_gzip[broken_gzip.size() / 2] ^= 0x55;
  // ASCII guide text: telling UTF-8 from Windows-1252 reads all of it, so
  // the fault shows before anything is converted.
  std::string guide;
  while (guide.size() < 40000) guide += "ARD: 20.10./20:15\n";
  const std::string guide_gzip = gzip_packed(guide);
  // The loop above stops at 2223 lines of 18 bytes, 40014 bytes in all. Cutting 100 bytes from the
  // packed form removes the gzip trailer and the end of the compressed data before it.
  const std::string broken_guide_gzip = guide_gzip.substr(0, guide_gzip.size() - 100);
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [\n <!ENTITY a \"aaaaaaaaaa\">\n"
      " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
      "<tv><programme start=\"20031015201500\" channel=\"zdf.de\"><title>&c;</title></programme></tv>\n";
  struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"truncated.xml", listing.substr(0, listing.size() - 30),
       "Zeile 11, Spalte 33: Datei endet mitten im XML"},
      {"subset.xml", laughs, "Zeile 2, Spalte 14: DOCTYPE mit eigenen Deklarationen wird nicht gelesen"},
      {"entity.xml", "<tv><programme><title>&a;</title></programme></tv>", "Zeile 1, Spalte 23: kein wohlgeformtes XML"},
      {"rss.xml", "<rss version=\"2.0\"/>", "Zeile 1, Spalte 1: Wurzelelement ist nicht tv"},
      // Refused where the 65th level begins, before expat keeps more.
      {"deep.xml", "<tv>\n" + [] {
         // The tv element is level 1, so the 64th a is level 65; the 63 before it fill 189 columns
         // and it starts at column 190.
         std::string open;
         for (int i = 0; i < 100000; ++i) open += "<a>";
         return open;
       }(),
       "Zeile 2, Spalte 190: Elemente sind tiefer als 64 Ebenen verschachtelt"},
      {"koi8.xml", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><tv/>",
       "Zeile 1, Spalte 31: Kodierung wird nicht unterst\xFCtzt"},
      {"latin.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n<channel id=\"\xE4\"/></tv>",
       "Zeile 3, Spalte 14: Zeichen passt nicht zur Kodierung"},
      // A broken packed file is refused as a file, whatever it holds.
      {"broken.xml.gz", broken_gzip, "gepackte Daten sind besch\xE4" "digt (nach 150 entpackten Bytes)"},
      {"truncated.xml.xz", xz_packed(listing).substr(0, 60),
       "gepackte Daten sind besch\xE4" "digt (nach 20 entpackten Bytes)"},
      {"broken.txt.gz", broken_guide_gzip, "gepackte Daten sind besch\xE4" "digt (nach 2857 entpackten Bytes)"},
  };
  for (const auto& c : cases) {
    // Once alone and once behind a good listing: a file that converts must not lead to an image
    // when the next one is refused.
    for (bool second : {false, true}) {
      TempDir dir;
      dir.write("sender.txt", kZdfSender);
      dir.write("gut.xml", listing);
      dir.write(c.name, c.bytes);
      // These two play the output of an earlier run; a refusal has to leave both as they are.
      dir.write("filminfo.bin", "old");
      dir.write("hdfbin-1-1E0000.raw", "older");
      std::vector<std::string> argv = {korvan_path(), c.name, "COM0"};
      std::string files = std::string(c.name) + " ";
      if (second) {
        argv = {korvan_path(), "gut.xml", c.name, "COM0"};
        files = std::string("gut.xml ") + c.name;
      }
      ProcessResult r = run_process(argv, in_berlin(dir));
      EXPECT_EQ(r.exit_status, 1) << c.name;
      const std::string refusal = c.message.starts_with("Zeile ")
                                      ? "XMLTV-Datei '" + std::string(c.name) + "', " + c.message
                                      : "Datei '" + std::string(c.name) + "': " + c.message;
      EXPECT_EQ(r.out, kBanner + "\n  Dateien: " + files + "\n\nheute=CEBD\n Fehler: " + refusal + "\n") << c.name;
      EXPECT_EQ(dir.read("filminfo.bin"), "old") << c.name;
      EXPECT_EQ(dir.read("hdfbin-1-1E0000.raw"), "older") << c.name;
    }
  }
}

TEST(Utf8GuideText, MovieguideInUtf8GivesTheImageOfItsWindows1252Twin) {
  const std::string utf8 = nachtzug_guide_in_utf8();
  // With and without a byte order mark, as the mark must neither be needed to recognise UTF-8 nor
  // disturb the first line.
  for (const std::string& text : {utf8, "\xEF\xBB\xBF" + utf8}) {
    TempDir dir;
    dir.write("mguide.txt", text);
    ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, in_berlin(dir));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
    EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
    EXPECT_NE(r.err.find("UTF-8"), std::string::npos) << r.err;
  }
}

TEST(Utf8GuideText, SenderFileInUtf8) {
  TempDir dir;
  // The channel name is Übersicht, in UTF-8 here and in Windows-1252 in the guide below, so the
  // two match only once sender.txt has been converted. The literal is split because b and e are
  // hexadecimal digits and would join the escape.
  dir.write("sender.txt", "\xC3\x9C" "bersicht: ,28006,1079,1\n");
  dir.write("mguide.txt", "Titel: Nachtzug\nEpisode: Teil 1 - Genre: Drama - L\xE4nge: 1:45\n"
                          "Bild- und Tonformate: Stereo, 16:9\n\xDC" "bersicht: 15.10./20:15\nDarsteller: x\nEin Krimi\n");
  ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, in_berlin(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
  EXPECT_NE(r.err.find("'sender.txt' ist in UTF-8"), std::string::npos) << r.err;
}

TEST(XmltvProcess, UnmatchedChannelsAreReported) {
  TempDir dir;
  dir.write("sender.txt", kZdfSender);
  std::string listing = nachtzug_listing();
  // The new channel goes in front of the closing tag, with two programmes and no row in
  // sender.txt. The image must stay that of the worked example and the exit status 0: an unmatched
  // channel is reported, not refused.
  listing.insert(listing.find("</tv>"),
                 "<channel id=\"kika.de\"><display-name>KiKA</display-name></channel>"
                 "<programme start=\"20031015100000 +0200\" channel=\"kika.de\"><title>Maus</title></programme>"
                 "<programme start=\"20031015110000 +0200\" channel=\"kika.de\"><title>Elefant</title></programme>");
  dir.write("tv.xml", listing);
  ProcessResult r = run_process({korvan_path(), "tv.xml", "COM0"}, in_berlin(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
  EXPECT_NE(r.err.find("KiKA: ,SID,TSID,ONID,kika.de"), std::string::npos) << r.err;
}

// "genre.txt" beside "sender.txt" gives listing categories their genres
// before the built-in words; without it, the categories that gave none are
// listed after the summary. Standard output stays as it was.
TEST(XmltvProcess, GenreFileBesideTheSenderFile) {
  std::string listing = nachtzug_listing();
  listing.replace(listing.find("Drama"), 5, "Spielfilm");
  // The genre byte lies three bytes before the title text. The assert below checks that against
  // the known 84, because this offset is then used to patch the expected image.
  const std::size_t genre_at = kNachtzugImage.find("Nachtzug") - 3;
  ASSERT_EQ(kNachtzugImage[genre_at], '\x84');  // Drama with a subtitle
  // The low digit is the genre: 84 for Drama becomes 80 when Spielfilm yields none and 89 when
  // genre.txt gives it 9, while the 80 for the subtitle stays.
  struct {
    std::string genre_file;  // none when empty
    char genre_byte;
    std::string err;
  } cases[] = {
      {"", '\x80',
       "XMLTV: Kategorien, die kein Genre ergaben (vorn die Zahl der Sendungen); eine Zeile Wort,Genre in genre.txt "
       "gibt ihnen eines:\n      1  Spielfilm\n"},
      // In UTF-8, with a comment and a line that does not read.
      {"# Spielfilme sind Kom\xC3\xB6" "dien\nSpielfilm 9\nSpielfilm,9\n", '\x89',
       "Hinweis: 'genre.txt' ist in UTF-8 gespeichert"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("sender.txt", kZdfSender);
    if (!c.genre_file.empty()) dir.write("genre.txt", c.genre_file);
    dir.write("tv.xml", listing);
    const ProcessResult r = run_process({korvan_path(), "tv.xml", "COM0"}, in_berlin(dir));
    EXPECT_EQ(r.exit_status, 0);
    std::string expected = kNachtzugImage;
    expected[genre_at] = c.genre_byte;
    EXPECT_EQ(dir.read("filminfo.bin"), expected);
    EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
    EXPECT_EQ(r.out, kBanner + "\n  Dateien: tv.xml \n\nheute=CEBD\rKonvertiere... 1\rErgebnis der Konvertierung:"
                               "          \n  1 Startzeiten: 1 Filme + 0 Wiederholungen\n  34+20+20=74 Bytes\n");
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    if (!c.genre_file.empty()) {
      EXPECT_NE(r.err.find("genre.txt Zeile 2 (\"Spielfilm 9\") wird \xFC" "bergangen"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("Kategorien, die kein Genre"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace korvan::testing
