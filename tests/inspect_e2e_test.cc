// Whole-process tests of korvan-inspect: exit status, verdict line and
// listing on standard output, and the check of images that korvan converts.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "fixtures.h"
#include "image_check.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

// Takes the bytes by value, so the shared constant a caller passes stays as it is. The offset must
// lie inside the string, since operator[] does not check it.
std::string with_byte(std::string bytes, size_t offset, char value) {
  bytes[offset] = value;
  return bytes;
}

// The line that ends a conversion counts what korvan-inspect --coverage
// counts in the image written.
TEST(InspectProcess, CoverageTotalsAreTheConversionsClosingLine) {
  TempDir dir;
  // ARD runs on three dates and ZDF on one, which makes 4 channel days but only 3 distinct dates:
  // the 17th lies inside the span and is not counted. ZDF names the same start twice and both
  // count, so 3 + 2 gives 5 showings.
  dir.write("mguide.txt",
            "Titel: A\nEpisode: L\xE4nge: 1:00\nARD: 15.10./06:00 - 16.10./07:00 - 18.10./23:30\nDarsteller: x\nD\n"
            "Titel: B\nEpisode: L\xE4nge: 0:00\nZDF: 15.10./20:15 - 15.10./20:15\nDarsteller: x\nD\n");
  ProcessOptions options;
  options.working_dir = dir.path();
  options.env = {{"KORVAN_TODAY", "2003-10-13"}};
  const ProcessResult converted = run_process({korvan_path(), "mguide.txt", "COM0"}, options);
  ASSERT_EQ(converted.exit_status, 0) << converted.err;
  const ProcessResult r = run_process({inspect_path(), "--coverage", dir.file("filminfo.bin")});
  EXPECT_EQ(r.exit_status, 0);
  const std::size_t totals = r.out.find("\nGesamt: ");
  ASSERT_NE(totals, std::string::npos) << r.out;
  // The marker with its leading newline is 9 characters long. The search for the line's end starts
  // at totals + 1, because at totals it would find the marker's own newline.
  const std::string figures = r.out.substr(totals + 9, r.out.find('\n', totals + 1) - totals - 9);
  EXPECT_EQ(figures,
            "2 Sender, 4 Sendetage, 3 Tage vom 2003-10-15 bis 2003-10-18, 5 Sendetermine; belegt: Index und Titel "
            "0,0 %, Beschreibungen 0,0 %");
  // Compares with the text cut from the inspector's output, so the two programs must agree to the
  // letter, not just in the numbers.
  EXPECT_TRUE(converted.err.ends_with("\nAbbild: " + figures + "; nicht voll\n")) << converted.err;
}

TEST(InspectProcess, SoundImage) {
  TempDir dir;
  dir.write("filminfo.bin", kNachtzugImage);
  const std::string path = dir.file("filminfo.bin");

  ProcessResult r = run_process({inspect_path(), path});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(
      r.out.starts_with("ZDF (Netz 1, Transportstrom 1079, Dienst 28006)\n"
                        "  2003-10-15\n"
                        "    20:15  Nachtzug\n"
                        "           Episode: Teil 1\n"
                        "           Drama, Dauer 1:45, Stereo, 16:9\n"
                        "           Ein Krimi\n"))
      << r.out;
  // The listing is compared only at its start and its end; the lines between may change without
  // breaking this test.
  EXPECT_TRUE(r.out.ends_with("Datei 84\n" + path + ": in Ordnung (84 Bytes)\n")) << r.out;
  EXPECT_EQ(r.err, "");

  // With --check the listing goes and the verdict is the whole output, hence the comparison for
  // equality.
  r = run_process({inspect_path(), "--check", path});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, path + ": in Ordnung (84 Bytes)\n");
}

TEST(InspectProcess, FaultsAndWarnings) {
  TempDir dir;
  // Byte 31 is the last of the reference that starts at byte 29: 00 00 23 reads as 35, one past
  // the title record at 34. The fault is therefore reported at 29, the start of the field, and not
  // at the byte changed here.
  dir.write("filminfo.bin", with_byte(kNachtzugImage, 0x1F, '\x23'));
  const std::string path = dir.file("filminfo.bin");
  const std::string verdict = path +
                              ": Fehler bei Byte 29 (0x1D): Sendetermin verweist auf Byte 35, erwartet den Anfang "
                              "eines Titelsatzes (ab Byte 34)\n";

  ProcessResult r = run_process({inspect_path(), path});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, verdict + "  Bytes ab 0x00000010: 00 07 6D 66 00 05 CE BF 00 03 20 15 42 [00] 00 23\n");

  // With -q the fault keeps its verdict line but loses the dump of bytes around it.
  r = run_process({inspect_path(), "-q", path});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, verdict);

  // A value the walk does not depend on is a warning; --strict makes it a fault.
  dir.write("odd.bin", with_byte(kNachtzugImage, 0x22, '\x90'));
  const std::string warning = dir.file("odd.bin") + ": Warnung bei Byte 34 (0x22): Genre 16 im Titelsatz, erwartet 0..15\n";
  r = run_process({inspect_path(), "-q", dir.file("odd.bin")});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, warning + dir.file("odd.bin") + ": in Ordnung (84 Bytes, 1 Warnung)\n");
  // The same file gave exit status 0 just above; only the option differs.
  r = run_process({inspect_path(), "-q", "--strict", dir.file("odd.bin")});
  EXPECT_EQ(r.exit_status, 1);

  // What the receiver holds after an upload whose verification failed.
  dir.write("dump.bin", std::string(4, '\0') + kNachtzugImage.substr(4));
  r = run_process({inspect_path(), "-q", dir.file("dump.bin")});
  EXPECT_EQ(r.exit_status, 1);
  // Only the beginning is compared, as the verdict goes on after the four bytes found.
  EXPECT_TRUE(r.out.starts_with(dir.file("dump.bin") + ": Fehler bei Byte 0 (0x0): Kennung 00 00 00 00")) << r.out;
}

TEST(InspectProcess, UnreadableOrNoImage) {
  TempDir dir;
  // Exit status 2 stands for a run that could not check anything, apart from 1 for a file that was
  // read and found faulty. This verdict still goes to standard output, while the usage text below
  // goes to standard error.
  ProcessResult r = run_process({inspect_path(), dir.file("fehlt.bin")});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, dir.file("fehlt.bin") + ": nicht lesbar: Datei nicht gefunden\n");

  r = run_process({inspect_path()});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("Aufruf: korvan-inspect")) << r.err;
}

TEST(InspectProcess, ValidImageCheck) {
  TempDir dir;
  dir.write("gut.bin", kNachtzugImage);
  // Byte 27 is the start minute in BCD, so 0x60 is one past the last minute, 0x59.
  dir.write("kaputt.bin", with_byte(kNachtzugImage, 0x1B, '\x60'));
  EXPECT_TRUE(valid_image(dir.file("gut.bin")));
  // The macro catches the failure of the inner EXPECT_TRUE and passes only if its message contains
  // the given text. That also proves that valid_image hands on the inspector's words.
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(valid_image(dir.file("kaputt.bin"))), "Startminute 0x60");
}

// Programmes over several channels, days and networks, with repeats, an
// episode title equal to the title, a 63-byte title and a one-letter
// description: every image korvan writes must read back as valid, without
// a warning.
TEST(InspectProcess, ConvertedGuidesGiveValidImages) {
  // The literals are split after \xF6 because a hex escape takes in every hex digit that follows,
  // and the d of "die" is one. The starts at 23:59 and 00:00 cover both ends of a day.
  const std::string guide =
      "Titel: Nachtzug\r\n"
      "Episode: Teil 1 - Genre: Drama - L\xE4nge: 1:45\r\n"
      "Bild- und Tonformate: Stereo, 16:9\r\n"
      "ZDF: 15.10./20:15 - 15.10./20:15 - 16.10./09:05\r\n"
      "Darsteller: ...\r\n"
      "Ein Krimi\r\n"
      "Titel: " +
      std::string(63, 'T') +
      "\r\n"
      "Episode: Folge 2 - Genre: Western - L\xE4nge: 2:05\r\n"
      "Bild- und Tonformate: Mono\r\n"
      "ARD: 14.10./23:59 - 31.10./00:00\r\n"
      "Darsteller: ...\r\n"
      "D\r\n"
      "Titel: Gleich\r\n"
      "Episode: Gleich - Genre: Kom\xF6"
      "die - L\xE4nge: 0:30\r\n"
      "Sat1: 14.10./12:00 - 14.10./12:00\r\n"
      "Darsteller: ...\r\n"
      "Zwei\r\n"
      "Titel: Gleich\r\n"
      "Episode: - Genre: Kom\xF6"
      "die - L\xE4nge: 0:30\r\n"
      "NBC: 13.10./06:00\r\n"
      "PREMIERE 1: 13.10./06:00\r\n"
      "Darsteller: ...\r\n"
      "Wiederholung\r\n";
  // Seen from the second date, the showings of 13.10. and 14.10. are already past, so the same
  // guide is also converted with a mix of past and coming days.
  for (const char* today : {"2003-10-13", "2003-10-15"}) {
    // A new folder for each date keeps the image of the first run from passing for that of the
    // second.
    TempDir dir;
    dir.write("mguide.txt", guide);
    ProcessOptions options;
    options.working_dir = dir.path();
    options.env = {{"KORVAN_TODAY", today}};
    const ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, options);
    ASSERT_EQ(r.exit_status, 0) << today << r.out;
    ASSERT_TRUE(dir.exists("filminfo.bin")) << today;
    EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
  }
}

}  // namespace
}  // namespace korvan::testing
