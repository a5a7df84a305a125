// Whole-process tests of the upload: korvan writes images into
// korvan-receiver over a pseudo-terminal, which saves what its memory holds
// and logs the commands it received.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "console_texts.h"
#include "fixtures.h"
#include "image_check.h"
#include "large_image.h"
#include "receiver_process.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

const std::string kBanner = "\nKORVAN - Konvertierung von Movieguide-Dateien ins Nox-EPG-Format";

const std::string kAborted = "\nUpload abgebrochen - die Kopie im Receiver ist ungueltig, bitte erneut hochladen.\n";

const std::string kMagicFailedOut = "\nFehler beim Daten-Upload auf Block 9C000000 !";
const std::string kCheckTheLine = " Kabel und Stecker pr\xFC" "fen, dann erneut hochladen.\n";
const std::string kMagicZeroed =
    "Upload fehlgeschlagen: die Kennung (die ersten 4 Bytes bei 9C000000) kam auch nach 5 Versuchen nicht "
    "fehlerfrei an und ist wieder gel\xF6scht; der Receiver h\xE4lt kein g\xFCltiges Abbild." + kCheckTheLine;
const std::string kMagicUnconfirmed =
    "Upload nicht best\xE4tigt: die Kennung (die ersten 4 Bytes bei 9C000000) ist gesendet, aber der Receiver "
    "best\xE4tigte sie nicht, und sie lie\xDF sich nicht nachpr\xFC" "fbar l\xF6schen. Die Kopie im Receiver kann "
    "vollst\xE4ndig und g\xFCltig sein oder nicht; Receiver und Kabel pr\xFC" "fen, dann zur Sicherheit erneut hochladen.\n";
const std::string kEndedInMagicStep =
    "\nUpload abgebrochen beim Schreiben und Pr\xFC" "fen der Kennung: die Kopie im Receiver kann vollst\xE4ndig und "
    "g\xFCltig sein oder nicht; bitte erneut hochladen.\n";

std::string block_command(std::size_t index, std::size_t size, char kind) {
  char text[32];
  const std::size_t start = index * 8192;
  const std::size_t end = std::min(size, start + 8192);
  std::snprintf(text, sizeof text, "%08zx-%08zx%c", 0x9C000000 + start, 0x9C000000 + end, kind);
  return text;
}

std::string dots(std::size_t count) { return std::string(count, '.'); }

// What korvan prints for "korvan image.bin COM1" before the upload's own texts.
std::string upload_header(const std::string& image = "image.bin", const std::string& port = "COM1") {
  return kBanner + "\n  Dateien: " + image + " \n" + "  Port:    " + port + "\n";
}

std::string passes(std::size_t size) {
  return "\nUpload  " + dots(size / 8192 + 1) + "\nPruefen " + dots(size / 8192 + 1);
}

struct UploadRun {
  ProcessResult korvan;
  int receiver_status = -1;
  std::string memory;                 // receiver memory from 9C000000 up to the highest address written
  std::vector<std::string> commands;  // as the receiver received them
};

// Writes `image` as `file` (image.bin), starts a receiver with `faults`,
// and runs "korvan image.bin COM1" against it (`port` in place of COM1:
// "COMn" in any case).
UploadRun upload(const TempDir& dir, const std::string& image, const std::vector<std::string>& faults = {},
                 const std::string& file = "image.bin", const std::string& port = "COM1") {
  dir.write(file, image);
  EXPECT_TRUE(valid_image(dir.file(file)));
  std::vector<std::string> options = {"--save", dir.file("memory.bin"), "--log", dir.file("commands.txt")};
  options.insert(options.end(), faults.begin(), faults.end());
  ReceiverProcess receiver(options);
  EXPECT_FALSE(receiver.device().empty());

  ProcessOptions run;
  run.working_dir = dir.path();
  run.env = {{"KORVAN_COM" + port.substr(3), receiver.device()}};
  UploadRun result;
  result.korvan = run_process({korvan_path(), file, port}, run);
  result.receiver_status = receiver.stop();
  result.memory = dir.read("memory.bin");
  std::istringstream log(dir.read("commands.txt"));
  for (std::string line; std::getline(log, line);) result.commands.push_back(line);
  return result;
}

int count(const std::vector<std::string>& commands, const std::string& command) {
  return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

TEST(Upload, SoundImagesArriveByteIdentical) {
  for (const std::string& image : {kNachtzugImage, large_image(8192), large_image(3 * 8192)}) {
    TempDir dir;
    const UploadRun run = upload(dir, image);
    EXPECT_EQ(run.korvan.out, upload_header() + passes(image.size()));
    // Standard error is no terminal: the expectation and the verdict only.
    const std::string size = std::to_string(image.size());
    EXPECT_TRUE(std::regex_match(run.korvan.err, std::regex("Abbild: " + size + " Bytes, Dauer bei 115200 Baud etwa "
                                                            "0:0[0-9]\nUpload gepr\xFC" "ft: " + size +
                                                            " Bytes in 0:0[0-9] \\([0-9]+,[0-9] kB/s\\)\n")))
        << run.korvan.err;
    EXPECT_EQ(run.korvan.exit_status, 0);
    EXPECT_EQ(run.receiver_status, 0);
    EXPECT_TRUE(run.memory == image) << "memory differs, " << run.memory.size() << " bytes";
  }
}

TEST(Upload, WireCarriesTheMagicLast) {
  TempDir dir;
  const std::string image = large_image(8192);
  ASSERT_LT(image.size(), 2u * 8192);
  const UploadRun run = upload(dir, image);
  EXPECT_EQ(run.commands, (std::vector<std::string>{
                              block_command(0, image.size(), 'u'), block_command(0, image.size(), 'r'),
                              block_command(1, image.size(), 'u'),                                        // write pass
                              block_command(0, image.size(), 'r'), block_command(1, image.size(), 'r'),  // verify pass
                              "9c000000-9c000004u", "9c000000-9c000004r"}));                           // the magic
  EXPECT_EQ(run.korvan.exit_status, 0);
  EXPECT_TRUE(run.memory == image);
}

TEST(Upload, SeveralHundredKilobytes) {
  TempDir dir;
  const std::string image = large_image(25 * 8192);
  const UploadRun run = upload(dir, image);
  EXPECT_EQ(run.korvan.out, upload_header() + passes(image.size()));
  EXPECT_EQ(run.korvan.exit_status, 0);
  EXPECT_TRUE(run.memory == image) << "memory differs, " << run.memory.size() << " bytes";
  // Every block written once, read once, block 0 twice; then the magic's write and read-back.
  const std::size_t blocks = image.size() / 8192 + 1;
  EXPECT_EQ(run.commands.size(), blocks + (blocks + 1) + 2);
}

// A port named in small letters is the same port; the port line names it
// in capitals.
TEST(Upload, PortNamedInSmallLetters) {
  TempDir dir;
  const UploadRun run = upload(dir, kNachtzugImage, {}, "nachtzug.bin", "com12");
  EXPECT_EQ(run.korvan.out, kNachtzugUploadOut);
  EXPECT_EQ(run.korvan.exit_status, 0);
  EXPECT_TRUE(run.memory == kNachtzugImage);
}

TEST(Upload, DamagedBlockIsRewritten) {
  const std::string four_blocks = large_image(3 * 8192);  // the last one empty
  const struct {
    std::string image;
    std::string file;
    std::string port;
    std::string out;
  } cases[] = {
      {four_blocks, "image.bin", "COM1", upload_header() + passes(four_blocks.size())},
      {large_image(2 * 8192 + 1), "drei.bin", "COM12", kThreeBlocksUploadOut},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const UploadRun run = upload(dir, c.image, {"--damage-write", "9C002000"}, c.file, c.port);
    EXPECT_EQ(run.korvan.out, c.out) << c.file;
    EXPECT_EQ(run.korvan.exit_status, 0) << c.file;
    EXPECT_TRUE(run.memory == c.image) << c.file;
    EXPECT_EQ(count(run.commands, "9c002000-9c004000u"), 2) << c.file;
    EXPECT_EQ(count(run.commands, "9c002000-9c004000r"), 2) << c.file;
  }
}

TEST(Upload, SilentReceiverIsACommunicationError) {
  TempDir dir;
  const std::string image = large_image(3 * 8192);
  const UploadRun run = upload(dir, image, {"--mute-read", "all:always"});
  EXPECT_EQ(run.korvan.out, upload_header() + "\nUpload  .\nKommunikationsfehler!\n");
  EXPECT_EQ(run.korvan.exit_status, 1);
  // Block 0 and its two read-backs, nothing else.
  EXPECT_EQ(run.commands,
            (std::vector<std::string>{"9c000000-9c002000u", "9c000000-9c002000r", "9c000000-9c002000r"}));
  EXPECT_TRUE(run.memory == std::string(4, '\0') + image.substr(4, 8192 - 4));
}

TEST(Upload, BlockThatNeverVerifiesZeroesTheMagic) {
  TempDir dir;
  const std::string image = large_image(32768);
  const std::size_t blocks = image.size() / 8192 + 1;
  const UploadRun run = upload(dir, image, {"--damage-write", "9C004000:always"});
  EXPECT_EQ(run.korvan.out, upload_header() + "\nUpload  " + dots(blocks) +
                                "\nPruefen ...\nFehler beim Daten-Upload auf Block 9C004000 !");
  EXPECT_EQ(run.korvan.exit_status, 1);
  ASSERT_EQ(run.memory.size(), image.size());
  EXPECT_EQ(run.memory.substr(0, 4), std::string(4, '\0'));
  EXPECT_TRUE(run.memory.substr(4, 16384 - 4) == image.substr(4, 16384 - 4));
  EXPECT_FALSE(run.memory.substr(16384, 8192) == image.substr(16384, 8192));
  EXPECT_TRUE(run.memory.substr(24576) == image.substr(24576));  // from the write pass
  EXPECT_EQ(count(run.commands, "9c004000-9c006000u"), 6);
  EXPECT_EQ(count(run.commands, "9c004000-9c006000r"), 5);
  EXPECT_EQ(count(run.commands, "9c006000-9c008000r"), 0);
  EXPECT_EQ(count(run.commands, "9c000000-9c000004u"), 1);
  EXPECT_EQ(run.commands.back(), "9c000000-9c000004u");
}

// The fault hits the magic's writes (9C000000, four bytes), not block 0 and
// not the zeros written behind the failure, which are read back.
TEST(Upload, MagicThatNeverVerifiesIsZeroed) {
  TempDir dir;
  const std::string image = large_image(2 * 8192);
  const UploadRun run = upload(dir, image, {"--damage-write", "9C000000/4:6"});
  EXPECT_EQ(run.korvan.out, upload_header() + passes(image.size()) + kMagicFailedOut);
  EXPECT_EQ(run.korvan.exit_status, 1);
  EXPECT_EQ(count(run.commands, "9c000000-9c000004u"), 7);
  EXPECT_EQ(count(run.commands, "9c000000-9c000004r"), 6);
  EXPECT_EQ(run.memory.substr(0, 4), std::string(4, '\0'));
  EXPECT_TRUE(run.memory.substr(4) == image.substr(4));
}

// The magic's step as the receiver ends it: switched off or cut off right
// behind the magic's write, it holds the whole image, magic and all, and
// korvan, which saw neither the magic nor the zeros behind it come back,
// says that the copy may be valid, or not. A magic that never comes back
// intact, not even as zeros, is no more certain.
TEST(Upload, MagicStepSaysWhatIsKnown) {
  struct {
    std::vector<std::string> faults;
    std::string verdict;
    bool holds_the_image;
  } cases[] = {
      {{"--die-after", "9C000000/4"}, kMagicUnconfirmed, true},
      {{"--silent-after", "9C000000/4"}, kMagicUnconfirmed, true},
      {{"--damage-write", "9C000000/4:always"}, kMagicUnconfirmed, false},
      {{"--damage-write", "9C000000/4:6"}, kMagicZeroed, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string image = large_image(2 * 8192);
    const UploadRun run = upload(dir, image, c.faults);
    EXPECT_EQ(run.korvan.out, upload_header() + passes(image.size()) + kMagicFailedOut) << c.faults[0];
    EXPECT_TRUE(run.korvan.err.ends_with("\n" + c.verdict)) << c.faults[0] << run.korvan.err;
    EXPECT_EQ(run.korvan.exit_status, 1) << c.faults[0];
    EXPECT_EQ(run.memory == image, c.holds_the_image) << c.faults[0];
    EXPECT_TRUE(run.memory.substr(4) == image.substr(4)) << c.faults[0];
  }
}

// Block 0's read-back right after its write tests the connection: the
// verdict tells silence from an answer that came short, long or other than
// written, and where it first differed (the receiver's faults change the
// block's middle byte).
TEST(Upload, ConnectionTestSaysWhatCameBack) {
  const std::string answered = "Upload fehlgeschlagen: der Receiver antwortet, aber ";
  struct {
    std::vector<std::string> faults;
    std::string verdict;
  } cases[] = {
      {{"--mute-read", "all:always"},
       "Upload fehlgeschlagen: der Receiver antwortet nicht. Ist er eingeschaltet, das Kabel gesteckt und der Port "
       "der richtige? korvan --list-ports zeigt die Ports.\n"},
      {{"--short-read", "9C000000/2000:always"},
       answered + "beim Verbindungstest kamen von Block 9C000000 nur 8191 der 8192 Bytes zur\xFC" "ck." + kCheckTheLine},
      {{"--extra-read", "9C000000/2000:always"},
       answered + "beim Verbindungstest kamen von Block 9C000000 mehr als die 8192 erfragten Bytes zur\xFC" "ck." +
           kCheckTheLine},
      {{"--damage-read", "9C000000/2000"},
       answered + "Block 9C000000 kam beim Verbindungstest anders zur\xFC" "ck, als er geschrieben wurde (erste "
                  "Abweichung bei 9C001000)." + kCheckTheLine},
      {{"--damage-write", "9C000000/2000"},
       answered + "Block 9C000000 kam beim Verbindungstest anders zur\xFC" "ck, als er geschrieben wurde (erste "
                  "Abweichung bei 9C001000)." + kCheckTheLine},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const UploadRun run = upload(dir, large_image(3 * 8192), c.faults);
    EXPECT_EQ(run.korvan.out, upload_header() + "\nUpload  .\nKommunikationsfehler!\n") << c.faults[0];
    EXPECT_TRUE(run.korvan.err.ends_with("\n" + c.verdict)) << c.faults[0] << run.korvan.err;
    EXPECT_EQ(run.korvan.exit_status, 1) << c.faults[0];
    ASSERT_FALSE(run.commands.empty()) << c.faults[0];
    EXPECT_EQ(run.commands.back(), "9c000000-9c002000r") << c.faults[0];
  }
}

// A receiver switched off, or a cable pulled, after block 3 arrived: what
// it holds does not begin with the magic, whatever it held before.
TEST(Upload, ReceiverLostAfterBlock3LeavesNoMagic) {
  for (const char* fault : {"--die-after", "--silent-after"}) {
    TempDir dir;
    const std::string image = large_image(6 * 8192);
    dir.write("image.bin", image);
    ReceiverProcess receiver({"--save", dir.file("memory.bin"), "--log", dir.file("commands.txt"), fault,
                              "9C006000/2000"});
    ProcessOptions run;
    run.working_dir = dir.path();
    run.env = {{"KORVAN_COM1", receiver.device()}};
    const ProcessResult r = run_process({korvan_path(), "image.bin", "COM1"}, run);
    receiver.stop();
    EXPECT_EQ(r.exit_status, 1) << fault;
    EXPECT_TRUE(r.out.ends_with("\nFehler beim Daten-Upload auf Block 9C000000 !")) << fault << r.out;
    const std::string memory = dir.read("memory.bin");
    ASSERT_EQ(memory.size(), 4u * 8192) << fault;
    EXPECT_EQ(memory.substr(0, 4), std::string(4, '\0')) << fault;
    EXPECT_TRUE(memory.substr(4) == image.substr(4, 4 * 8192 - 4)) << fault;
  }
}

// A receiver that already holds a guide, uploaded by korvan, and further
// runs of korvan against it.
struct GuideInReceiver {
  GuideInReceiver() {
    dir.write("image.bin", image);
    run.working_dir = dir.path();
    run.env = {{"KORVAN_COM1", receiver.device()}};
    EXPECT_EQ(upload().exit_status, 0);
  }

  ProcessResult upload() { return run_process({korvan_path(), "image.bin", "COM1"}, run); }

  // An upload that gets SIGINT once the receiver received `command`; puts
  // the commands this upload sent into *sent.
  ProcessResult interrupted_at(const std::string& command, std::vector<std::string>* sent) {
    const std::size_t log_before = dir.read("commands.txt").size();
    run.signal_when = [&] { return dir.read("commands.txt").find(command, log_before) != std::string::npos; };
    const ProcessResult result = upload();
    run.signal_when = nullptr;
    std::istringstream commands(dir.read("commands.txt").substr(log_before));
    for (std::string line; std::getline(commands, line);) sent->push_back(line);
    return result;
  }

  TempDir dir;
  const std::string image = large_image(10 * 8192);
  ReceiverProcess receiver{{"--save", dir.file("memory.bin"), "--log", dir.file("commands.txt")}};
  ProcessOptions run;
};

// SIGINT while a block is on the line: the block and its terminator end,
// nothing follows, status 130, the guide is gone from the receiver, and
// the receiver takes the next upload.
TEST(Upload, InterruptedUploadLeavesNoMagic) {
  GuideInReceiver session;
  std::vector<std::string> sent;
  const ProcessResult interrupted = session.interrupted_at("9c002000-9c004000u", &sent);
  EXPECT_EQ(interrupted.exit_status, 130);
  EXPECT_TRUE(interrupted.out.ends_with(kAborted)) << interrupted.out;
  session.receiver.stop();
  EXPECT_EQ(session.dir.read("memory.bin").substr(0, 4), std::string(4, '\0'));
}

// A second signal while the magic's read-back waits for an answer ends the
// run at once: standard error says that the magic may have arrived.
TEST(Upload, SecondInterruptInTheMagicStepSaysTheCopyIsUnknown) {
  TempDir dir;
  const std::string image = large_image(2 * 8192);
  dir.write("image.bin", image);
  ReceiverProcess receiver({"--save", dir.file("memory.bin"), "--log", dir.file("commands.txt"), "--mute-read",
                            "9C000000/4:always"});
  ProcessOptions run;
  run.working_dir = dir.path();
  run.env = {{"KORVAN_COM1", receiver.device()}};
  run.signal_when = [&] { return dir.read("commands.txt").find("9c000000-9c000004r") != std::string::npos; };
  run.second_signal_number = SIGTERM;
  const ProcessResult r = run_process({korvan_path(), "image.bin", "COM1"}, run);
  receiver.stop();
  EXPECT_EQ(r.exit_status, 130);
  EXPECT_EQ(r.out, upload_header() + passes(image.size()));
  EXPECT_TRUE(r.err.ends_with(kEndedInMagicStep)) << r.err;
  EXPECT_TRUE(dir.read("memory.bin") == image);
}

TEST(Upload, InterruptedUploadLeavesTheReceiverReady) {
  GuideInReceiver session;
  std::vector<std::string> sent;
  EXPECT_EQ(session.interrupted_at("9c004000-9c006000u", &sent).exit_status, 130);
  ASSERT_FALSE(sent.empty());
  // The signal may come while the next command is already on its way.
  EXPECT_TRUE(sent.back() == "9c004000-9c006000u" || sent.back() == "9c006000-9c008000u") << sent.back();
  EXPECT_EQ(count(sent, "9c000000-9c000004u"), 0);

  const ProcessResult again = session.upload();
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.out, upload_header() + passes(session.image.size()));
  session.receiver.stop();
  EXPECT_TRUE(session.dir.read("memory.bin") == session.image);
}

// Nobody reads standard output: its texts are lost, the upload is not.
TEST(Upload, ClosedOutputLosesTextsOnly) {
  TempDir dir;
  const std::string image = large_image(2 * 8192);
  dir.write("image.bin", image);
  ReceiverProcess receiver({"--save", dir.file("memory.bin")});
  ProcessOptions run;
  run.working_dir = dir.path();
  run.env = {{"KORVAN_COM1", receiver.device()}};
  run.output_closed = true;
  EXPECT_EQ(run_process({korvan_path(), "image.bin", "COM1"}, run).exit_status, 0);
  receiver.stop();
  EXPECT_TRUE(dir.read("memory.bin") == image);
}

TEST(Upload, MissingImageFile) {
  TempDir dir;
  ReceiverProcess receiver({"--log", dir.file("commands.txt")});
  ProcessOptions run;
  run.working_dir = dir.path();
  run.env = {{"KORVAN_COM1", receiver.device()}};
  const ProcessResult r = run_process({korvan_path(), "missing.bin", "COM1"}, run);
  EXPECT_EQ(r.out, upload_header("missing.bin") + "\n Fehler: Datei 'missing.bin' nicht gefunden!\n");
  EXPECT_EQ(r.exit_status, 1);
  receiver.stop();
  EXPECT_EQ(dir.read("commands.txt"), "");
}

TEST(Upload, PortThatCannotBeOpened) {
  TempDir dir;
  dir.write("image.bin", kNachtzugImage);
  ReceiverProcess receiver({});
  // A second program holding the line keeps korvan out.
  const int holder = open(receiver.device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

  struct {
    std::string port;
    std::string device;
    std::string header;
    std::string reason;
  } cases[] = {
      {"COM1", "/dev/korvan-none", upload_header(), "Ger\xE4t /dev/korvan-none nicht vorhanden"},
      {"COM1", receiver.device(), upload_header(),
       receiver.device() + " wird von einem anderen Programm benutzt"},
      {"COM2", "/dev/null", upload_header("image.bin", "COM2"), "/dev/null ist keine serielle Schnittstelle"},
      // Port 0 prints no port line and names no device of its own.
      {"COM0", "", kBanner + "\n  Dateien: image.bin \n", "COM0 bezeichnet kein Ger\xE4t (KORVAN_COM0 setzen)"},
  };
  for (const auto& c : cases) {
    ProcessOptions run;
    run.working_dir = dir.path();
    const std::string variable = "KORVAN_" + c.port;
    if (!c.device.empty()) run.env = {{variable, c.device}};
    const ProcessResult r = run_process({korvan_path(), "image.bin", c.port}, run);
    EXPECT_EQ(r.out, c.header + "\nFehler: Kann COM-Port nicht oeffnen!") << c.device;
    EXPECT_TRUE(r.err.starts_with("\n" + c.reason + "\n")) << r.err;
    EXPECT_NE(r.err.find("\nVorhandene Ports:"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Serielle Ports:"), std::string::npos) << r.err;
    EXPECT_EQ(r.exit_status, 1);
  }
  close(holder);
}

// -q keeps the hints, the verdict and the list of ports off standard
// error; the reason the port did not open stays.
TEST(Upload, QuietPortThatCannotBeOpened) {
  TempDir dir;
  dir.write("nachtzug.bin", kNachtzugImage);
  ProcessOptions run;
  run.working_dir = dir.path();
  run.env = {{"KORVAN_COM13", "/dev/korvan-none"}};
  const ProcessResult r = run_process({korvan_path(), "-q", "nachtzug.bin", "COM13"}, run);
  EXPECT_EQ(r.out, kMissingPortOut);
  EXPECT_EQ(r.err, "\nGer\xE4t /dev/korvan-none nicht vorhanden\n");
  EXPECT_EQ(r.exit_status, 1);
}

// The worked example of the guide format: converted, then uploaded.
TEST(Upload, ConversionFollowedByUpload) {
  TempDir dir;
  dir.write("mguide.txt",
            "Titel: Nachtzug\r\n"
            "Episode: Teil 1 - Genre: Drama - L\xE4nge: 1:45\r\n"
            "Bild- und Tonformate: Stereo, 16:9\r\n"
            "ZDF: 15.10./20:15\r\n"
            "Darsteller: ...\r\n"
            "Ein Krimi\r\n");
  ReceiverProcess receiver({"--save", dir.file("memory.bin")});
  ProcessOptions run;
  run.working_dir = dir.path();
  run.env = {{"KORVAN_COM1", receiver.device()}, {"KORVAN_TODAY", "2003-10-13"}};
  const ProcessResult r = run_process({korvan_path(), "mguide.txt"}, run);
  receiver.stop();

  const std::string image = dir.read("filminfo.bin");
  EXPECT_EQ(image.substr(0, 4), "Info");
  EXPECT_EQ(dir.read("memory.bin"), image);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.out.starts_with(upload_header("mguide.txt")));
  EXPECT_TRUE(r.out.ends_with("\nUpload  .\nPruefen .")) << r.out;
}

// Ctrl-C during the upload behind a conversion stops the upload; the new
// image is already in place, and standard error says so.
TEST(Upload, InterruptedUploadAfterAConversionKeepsTheNewImage) {
  TempDir dir;
  std::string guide;
  for (int i = 0; i < 600; ++i) {
    guide += "Titel: Film " + std::to_string(i) + "\nEpisode: L\xE4nge: 1:30\nZDF: " + std::to_string(14 + i % 10) +
             ".10./" + std::to_string(i % 24) + ":" + std::to_string(10 + i % 50) + "\nDarsteller: x\nInhalt " +
             std::to_string(i) + "\n";
  }
  dir.write("mguide.txt", guide);
  dir.write("filminfo.bin", "altes Abbild");
  ReceiverProcess receiver({"--log", dir.file("commands.txt")});
  ProcessOptions run;
  run.working_dir = dir.path();
  run.env = {{"KORVAN_COM1", receiver.device()}, {"KORVAN_TODAY", "2003-10-13"}};
  run.signal_when = [&] { return dir.read("commands.txt").find("9c002000-9c004000u") != std::string::npos; };
  const ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM1"}, run);
  receiver.stop();
  EXPECT_EQ(r.exit_status, 130);
  EXPECT_TRUE(r.out.ends_with(kAborted)) << r.out;
  EXPECT_TRUE(r.err.ends_with("\nAbgebrochen; das neue Abbild filminfo.bin ist schon geschrieben.\n")) << r.err;
  EXPECT_GT(dir.read("filminfo.bin").size(), 2u * 8192);
  EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
}

}  // namespace
}  // namespace korvan::testing
