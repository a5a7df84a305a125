/*
 * Calls run_inspect as the program would, with real files in a temporary folder, and checks exit
 * status, standard output and standard error. Most tests start from the worked example of 84 bytes
 * and change a single byte to reach a note, a warning or a fault. Verdict lines contain the path,
 * so the expected texts are built from the path that write() returns.
 */
#include "inspect/inspect_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "check/test_image_builder.h"

namespace korvan::inspect {
namespace {

namespace test_images = check::test_images;

class InspectCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    // The random part keeps tests that run at the same time out of each other's folders, which
    // TearDown deletes with all they hold.
    folder_ = std::filesystem::temp_directory_path() / ("korvan-inspect-" + std::to_string(seed()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (folder_ / name).string();
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are on
    // file before run() opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  int run(const std::vector<std::string>& args) {
    // A fresh console for each run, so that the texts compared afterwards come from that run
    // alone.
    console_ = CaptureConsole();
    return run_inspect(args, console_);
  }

  std::filesystem::path folder_;
  CaptureConsole console_;
};

TEST_F(InspectCommand, ValidImage) {
  const std::string path = write("filminfo.bin", test_images::worked_example_bytes());
  EXPECT_EQ(run({path}), kImageValid);
  // The first 48 characters are the whole name line with its line feed, which shows that the
  // listing comes first and the verdict last.
  EXPECT_EQ(console_.out_text.substr(0, 48), "ZDF (Netz 1, Transportstrom 1079, Dienst 28006)\n");
  EXPECT_TRUE(console_.out_text.ends_with("Datei 84\n" + path + ": in Ordnung (84 Bytes)\n")) << console_.out_text;

  for (const char* option : {"--check", "-q"}) {
    EXPECT_EQ(run({option, path}), kImageValid);
    EXPECT_EQ(console_.out_text, path + ": in Ordnung (84 Bytes)\n");
  }
  auto with_note = test_images::worked_example_bytes();
  // Turns the start minute 0x15 into 0x95. This is a note and not a warning, so the verdict counts
  // it as "Hinweis" and the status stays 0.
  with_note[27] |= 0x80;
  EXPECT_EQ(run({write("bit7.bin", with_note), "--check"}), kImageValid);
  EXPECT_TRUE(console_.out_text.ends_with(": in Ordnung (84 Bytes, 1 Hinweis)\n")) << console_.out_text;
}

TEST_F(InspectCommand, CoverageInPlaceOfTheListing) {
  const std::string path = write("filminfo.bin", test_images::worked_example_bytes());
  EXPECT_EQ(run({"--coverage", path}), kImageValid);
  EXPECT_TRUE(console_.out_text.starts_with("ZDF (Netz 1, Transportstrom 1079, Dienst 28006)\n"
                                            "  2003-10-15 bis 2003-10-15: 1 Tag, 1 Sendetermin (1 je Tag), "))
      << console_.out_text;
  // The title appears only in the listing, so its absence shows that the report replaced the
  // listing and was not added to it.
  EXPECT_EQ(console_.out_text.find("Nachtzug"), std::string::npos);
  EXPECT_TRUE(console_.out_text.ends_with(path + ": in Ordnung (84 Bytes)\n")) << console_.out_text;
}

TEST_F(InspectCommand, GuidePage) {
  const std::string path = write("filminfo.bin", test_images::worked_example_bytes());
  const std::string page = (folder_ / "guide.html").string();
  EXPECT_EQ(run({"--html", page, path}), kImageValid);
  // With a page written to a file, the verdict stays on standard output and only the counts go to
  // standard error. With "-" below, the page takes standard output and the verdict moves behind
  // the counts, hence the ends_with there.
  EXPECT_EQ(console_.out_text, path + ": in Ordnung (84 Bytes)\n");
  EXPECT_EQ(console_.err_text, "Seite: 1 Sender, 1 Tag, 1 Sendetermin\n");
  EXPECT_TRUE(std::filesystem::exists(page));
  EXPECT_EQ(run({"--html", "-", path}), kImageValid);
  EXPECT_TRUE(console_.out_text.starts_with("<!DOCTYPE html>\n")) << console_.out_text;
  EXPECT_NE(console_.out_text.find("{\"file\":\"filminfo.bin\","), std::string::npos);
  EXPECT_TRUE(console_.err_text.ends_with(path + ": in Ordnung (84 Bytes)\n")) << console_.err_text;

  // An image with a structural fault writes nothing.
  auto broken = test_images::worked_example_bytes();
  // Moves the event's title offset from 34 to 35, where no title record starts.
  broken[31] = 0x23;
  const std::string none = (folder_ / "none.html").string();
  EXPECT_EQ(run({"--html", none, write("broken.bin", broken)}), kImageFault);
  EXPECT_FALSE(std::filesystem::exists(none));
}

TEST_F(InspectCommand, FaultNamesOffsetAndShowsTheBytes) {
  auto bytes = test_images::worked_example_bytes();
  bytes[31] = 0x23;  // the event's title offset one byte into the record
  const std::string path = write("broken.bin", bytes);
  // The changed byte is 31, but the fault is named at 29, where the three-byte offset begins: 00
  // 00 23 is 35. The context line starts at 16, so the bracket falls on its fourteenth byte.
  const std::string verdict = path +
                              ": Fehler bei Byte 29 (0x1D): Sendetermin verweist auf Byte 35, erwartet den Anfang "
                              "eines Titelsatzes (ab Byte 34)\n";
  EXPECT_EQ(run({path}), kImageFault);
  EXPECT_EQ(console_.out_text, verdict + "  Bytes ab 0x00000010: 00 07 6D 66 00 05 CE BF 00 03 20 15 42 [00] 00 23\n");
  // With -q the verdict stays the same and only the line of bytes is dropped.
  EXPECT_EQ(run({"-q", path}), kImageFault);
  EXPECT_EQ(console_.out_text, verdict);

  // An empty file can be opened and read, so it is a fault in the image with status 1, not an
  // unreadable file with status 2.
  EXPECT_EQ(run({"-q", write("empty.bin", {})}), kImageFault);
  EXPECT_TRUE(
      console_.out_text.ends_with("empty.bin: Fehler bei Byte 0 (0x0): leere Datei, erwartet ein Abbild mit "
                                  "der Kennung \"Info\"\n"))
      << console_.out_text;
}

// Content oddities are warnings: listed, and the image counts as valid
// unless --strict is given.
TEST_F(InspectCommand, OdditiesAreWarnings) {
  auto bytes = test_images::worked_example_bytes();
  // The byte was 0x84, genre 4 with the same subtitle bit, so only the genre changes and the title
  // record keeps its layout.
  bytes[34] = 0x90;  // genre 16 with its subtitle bit
  const std::string path = write("odd.bin", bytes);
  const std::string warning = path + ": Warnung bei Byte 34 (0x22): Genre 16 im Titelsatz, erwartet 0..15\n";
  EXPECT_EQ(run({"-q", path}), kImageValid);
  EXPECT_EQ(console_.out_text, warning + path + ": in Ordnung (84 Bytes, 1 Warnung)\n");
  EXPECT_EQ(run({path}), kImageValid);
  // Pins the order: totals of the listing, then the warning, then the verdict.
  EXPECT_TRUE(console_.out_text.ends_with("Datei 84\n" + warning + path + ": in Ordnung (84 Bytes, 1 Warnung)\n"))
      << console_.out_text;
  EXPECT_EQ(run({"--check", "--strict", path}), kImageFault);
  EXPECT_EQ(console_.out_text, warning + path + ": nicht in Ordnung mit --strict (84 Bytes, 1 Warnung)\n");
}

TEST_F(InspectCommand, UnreadableFiles) {
  const std::string missing = (folder_ / "fehlt.bin").string();
  EXPECT_EQ(run({missing}), kImageUnreadable);
  EXPECT_EQ(console_.out_text, missing + ": nicht lesbar: Datei nicht gefunden\n");
  // A folder is recognised before it is opened, so the text is the same on systems that would
  // refuse it with another error.
  EXPECT_EQ(run({"--check", folder_.string()}), kImageUnreadable);
  EXPECT_EQ(console_.out_text, folder_.string() + ": nicht lesbar: ist ein Verzeichnis\n");
}

TEST_F(InspectCommand, CommandLine) {
  const std::string path = write("filminfo.bin", test_images::worked_example_bytes());
  // The image exists and is valid, so each refusal comes from the arguments alone: no image, two
  // images, an unknown option, an option without its value, and pairs of outputs that exclude each
  // other. Each must print the usage on standard error and leave standard output empty, so that
  // nothing false reaches a pipe.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"-q"},
                                             {path, path},
                                             {"--verbose", path},
                                             {path, "--sender"},
                                             {"--coverage", "--check", path},
                                             {"--coverage", "--xmltv", "-", path},
                                             {"--html", "-", "--coverage", path},
                                             {"--html", "-", "--check", path},
                                             {"--html", "-", "--xmltv", "-", path}}) {
    EXPECT_EQ(run(args), kImageUnreadable) << args.size();
    EXPECT_EQ(console_.out_text, "");
    EXPECT_TRUE(console_.err_text.starts_with("Aufruf: korvan-inspect")) << console_.err_text;
  }
  // --help needs no image and, unlike a refused command line, prints to standard output with
  // status 0.
  EXPECT_EQ(run({"--help"}), kImageValid);
  EXPECT_TRUE(console_.out_text.starts_with("Aufruf: korvan-inspect"));

  const std::string sender = (folder_ / "sender.txt").string();
  // A row in the order service, transport stream, network. Its name replaces "ZDF", which the
  // worked example shows without a list.
  std::ofstream(sender) << "Zweites Programm: ,28006,1079,1\n";
  EXPECT_EQ(run({"--sender", sender, path}), kImageValid);
  EXPECT_TRUE(console_.out_text.starts_with("Zweites Programm (Netz 1,")) << console_.out_text;
  // The added "x" names a file that does not exist. The whole output is the one message about the
  // list, so the valid image behind it was not listed.
  EXPECT_EQ(run({"--sender", sender + "x", path}), kImageUnreadable);
  EXPECT_EQ(console_.out_text, sender + "x: nicht lesbar\n");
}

}  // namespace
}  // namespace korvan::inspect
