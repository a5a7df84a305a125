// Whole-process tests of the check before an upload: a ready image that is
// not a valid image is refused before the port opens, with nothing on the
// wire; one that only holds odd values is uploaded with warnings.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "fixtures.h"
#include "receiver_process.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

const std::string kHeader =
    "\nKORVAN - Konvertierung von Movieguide-Dateien ins Nox-EPG-Format\n  Dateien: image.bin \n  Port:    COM1\n";

struct ReadyUpload {
  ProcessResult korvan;
  std::string commands;  // the receiver's log
  std::string memory;
};

ReadyUpload upload_ready_image(const std::string& image) {
  TempDir dir;
  dir.write("image.bin", image);
  ReceiverProcess receiver({"--save", dir.file("memory.bin"), "--log", dir.file("commands.txt")});
  EXPECT_FALSE(receiver.device().empty());
  ProcessOptions run;
  run.working_dir = dir.path();
  run.env = {{"KORVAN_COM1", receiver.device()}};
  ReadyUpload result;
  result.korvan = run_process({korvan_path(), "image.bin", "COM1"}, run);
  receiver.stop();
  result.commands = dir.read("commands.txt");
  result.memory = dir.read("memory.bin");
  return result;
}

TEST(ReadyImage, InvalidImagesAreRefusedBeforeThePortOpens) {
  std::mt19937 random(4711);
  std::string random_bytes(5000, '\0');
  for (char& byte : random_bytes) byte = static_cast<char>(random());
  std::string wrong_group_length = kNachtzugImage;
  wrong_group_length[17] = 0x08;  // the network body one word too long
  struct {
    const char* name;
    std::string image;
    std::string fault;
  } cases[] = {
      {"empty file", "", "Fehler bei Byte 0 (0x0): leere Datei, erwartet ein Abbild mit der Kennung \"Info\"\n"},
      {"random bytes", random_bytes, "Fehler bei Byte 0 (0x0): Kennung "},
      {"truncated image", kNachtzugImage.substr(0, 80), "Fehler bei Byte 8 (0x8): L\xE4nge des Beschreibungsblocks 16"},
      {"wrong group length", wrong_group_length,
       "Fehler bei Byte 32 (0x20): nur 2 Bytes bis zum Ende der Netzgruppe bei Byte 34"},
  };
  for (const auto& c : cases) {
    const ReadyUpload run = upload_ready_image(c.image);
    EXPECT_EQ(run.korvan.exit_status, 1) << c.name;
    EXPECT_EQ(run.korvan.out, kHeader + "\n Fehler: Datei 'image.bin' ist kein gueltiges EPG-Abbild!\n") << c.name;
    EXPECT_TRUE(run.korvan.err.starts_with(c.fault)) << c.name << ": " << run.korvan.err;
    EXPECT_EQ(run.commands, "") << c.name;
    EXPECT_EQ(run.memory, "") << c.name;
  }
}

TEST(ReadyImage, MissingImageLeavesThePortAlone) {
  // A port that cannot be opened would add its own message.
  TempDir dir;
  ProcessOptions run;
  run.working_dir = dir.path();
  run.env = {{"KORVAN_COM1", "/dev/korvan-none"}};
  const ProcessResult r = run_process({korvan_path(), "image.bin", "COM1"}, run);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, kHeader + "\n Fehler: Datei 'image.bin' nicht gefunden!\n");
}

TEST(ReadyImage, OddValuesAreUploadedWithAWarning) {
  std::string image = kNachtzugImage;
  image[26] = 0x24;  // start hour 24
  const ReadyUpload run = upload_ready_image(image);
  EXPECT_EQ(run.korvan.exit_status, 0);
  EXPECT_EQ(run.korvan.out, kHeader + "\nUpload  .\nPruefen .");
  EXPECT_TRUE(run.korvan.err.starts_with("Warnung bei Byte 26 (0x1A): Startstunde 0x24, erwartet BCD 0x00..0x23\n"))
      << run.korvan.err;
  EXPECT_NE(run.korvan.err.find("\nUpload gepr\xFC" "ft: "), std::string::npos);
  EXPECT_EQ(run.memory, image);
}

}  // namespace
}  // namespace korvan::testing
