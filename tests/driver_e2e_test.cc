// Whole-process tests of the korvan command line: console texts byte for
// byte, exit status and the files left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>

#include "console_texts.h"
#include "fixtures.h"
#include "image_check.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

const std::string kBanner = "\nKORVAN - Konvertierung von Movieguide-Dateien ins Nox-EPG-Format";

const std::string kNachtzugSummary =
    "\nheute=CEBD\rKonvertiere... 1\rErgebnis der Konvertierung:          \n"
    "  1 Startzeiten: 1 Filme + 0 Wiederholungen\n  34+20+20=74 Bytes\n";

ProcessOptions at_date(const TempDir& dir, const std::string& date = "2003-10-13") {
  ProcessOptions options;
  options.working_dir = dir.path();
  options.env = {{"KORVAN_TODAY", date}};
  return options;
}

TEST(KorvanProcess, NoArgumentsPrintsUsage) {
  TempDir dir;
  ProcessOptions options;
  options.working_dir = dir.path();
  ProcessResult r = run_process({korvan_path()}, options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kUsageOut);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(KorvanProcess, ConvertsTheWorkedExample) {
  TempDir dir;
  dir.write("mguide.txt", kNachtzugGuide);
  ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, at_date(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kNachtzugConversionOut);
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
  EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
}

TEST(KorvanProcess, PortArguments) {
  struct {
    std::vector<std::string> args;
    std::string files_and_port;
  } cases[] = {
      {{"COM0", "mguide.txt"}, "\n  Dateien: mguide.txt \n"},
      {{"mguide.txt", "com0"}, "\n  Dateien: mguide.txt \n"},
      {{"mguide.txt", "COM3", "COM0"}, "\n  Dateien: mguide.txt \n"},
      {{"mguide.txt", "compact.txt"}, "\n  Dateien: mguide.txt \n"},  // a port argument: port 0
      {{"mguide.txt", "COM-3"}, "\n  Dateien: mguide.txt \n  Port:    COM-3\n"},
      {{"mguide.txt", "COM65536"}, "\n  Dateien: mguide.txt \n"},
      {{"mguide.txt", "leer.txt", "dritte.txt", "COM0"}, "\n  Dateien: mguide.txt leer.txt\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("mguide.txt", kNachtzugGuide);
    dir.write("leer.txt", "");
    std::vector<std::string> argv = {korvan_path()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProcessResult r = run_process(argv, at_date(dir));
    EXPECT_EQ(r.exit_status, 0) << c.args[1];
    EXPECT_EQ(r.out, kBanner + c.files_and_port + kNachtzugSummary) << c.args[1];
  }
}

TEST(KorvanProcess, MissingGuideFiles) {
  TempDir dir;
  dir.write("mguide.txt", kNachtzugGuide);
  dir.write("filminfo.bin", "old");

  ProcessResult first = run_process({korvan_path(), "fehlt.txt", "COM0"}, at_date(dir));
  EXPECT_EQ(first.exit_status, 1);
  EXPECT_EQ(first.out, kBanner + "\n  Dateien: fehlt.txt \n\n Fehler: Datei 'fehlt.txt' nicht gefunden!\n");

  ProcessResult second = run_process({korvan_path(), "mguide.txt", "fehlt.txt", "COM0"}, at_date(dir));
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.out, kBanner +
                            "\n  Dateien: mguide.txt fehlt.txt\n\nheute=CEBD\rKonvertiere... 1"
                            "\n Fehler: Datei 'fehlt.txt' nicht gefunden!\n");
  EXPECT_EQ(dir.read("filminfo.bin"), "old");

  // Started by a path, korvan looks for the guide in its own folder and
  // names it by that path.
  ProcessOptions by_path = at_date(dir);
  by_path.program_word = "..\\prog\\korvan.exe";
  ProcessResult third = run_process({korvan_path(), "fehlt.txt", "COM-3"}, by_path);
  EXPECT_EQ(third.exit_status, 1);
  EXPECT_EQ(third.out, kMissingGuideOut);
}

TEST(KorvanProcess, AFolderIsNoGuideFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("ordner"));
  dir.write("filminfo.bin", "old");
  ProcessResult r = run_process({korvan_path(), "ordner", "COM0"}, at_date(dir));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, kBanner + "\n  Dateien: ordner \n\n Fehler: Datei 'ordner' nicht gefunden!\n");
  EXPECT_EQ(dir.read("filminfo.bin"), "old");
}

// A conversion that finds no event makes no image: the old one stays byte
// for byte, standard error says why when it can, and the exit status is 1.
TEST(KorvanProcess, NoEventKeepsTheOldImage) {
  const std::string nothing_found =
      "Keine Sendung ab heute gefunden, es wurde kein Abbild erstellt; ein vorhandenes bleibt unver\xE4ndert.\n";
  struct {
    std::string name;
    std::string guide;
    std::string reasons;
  } cases[] = {
      {"outdated guide", kNachtzugGuide,
       "Alle Sendezeiten liegen vor dem heutigen Tag (16.10.).\nAusgelassen: 1 Sendung vor dem heutigen Tag.\n"},
      {"unknown channel", "Titel: A\nEpisode: L\xE4nge: 1:00\nKIKA: 20.10./20:15\nDarsteller: x\nD\n",
       "Keine Zeile nennt einen Sender der Sendertabelle (eingebaut oder sender.txt).\n"
       "Ausgelassen: 1 Sendung ohne Sender der Sendertabelle.\n"},
      // A listing gets the reasons of guide text, in the same order.
      {"outdated listing", kNachtzugXmltv,
       "Alle Sendezeiten liegen vor dem heutigen Tag (16.10.).\nAusgelassen: 1 Sendung vor dem heutigen Tag.\n"},
      {"listing of unknown channels",
       "<tv><programme start=\"20031020201500 +0200\" channel=\"kika.de\"><title>A</title></programme>"
       "<programme start=\"20031021201500 +0200\" channel=\"kika.de\"><title>B</title></programme></tv>\n",
       "Keine Zeile nennt einen Sender der Sendertabelle (eingebaut oder sender.txt).\n"
       "Ausgelassen: 2 Sendungen ohne Sender der Sendertabelle.\n"},
      {"outdated listing with an unknown channel",
       "<tv><channel id=\"zdf.de\"><display-name>ZDF</display-name></channel>"
       "<programme start=\"20031015201500 +0200\" channel=\"zdf.de\"><title>A</title></programme>"
       "<programme start=\"20031014201500 +0200\" channel=\"zdf.de\"><title>B</title></programme>"
       "<programme start=\"20031020201500 +0200\" channel=\"kika.de\"><title>C</title></programme></tv>\n",
       "Alle Sendezeiten liegen vor dem heutigen Tag (16.10.).\n"
       "Ausgelassen: 1 Sendung ohne Sender der Sendertabelle, 2 Sendungen vor dem heutigen Tag.\n"},
      // UTF-8 throughout is read as UTF-8; one Windows-1252 byte far behind
      // the first lines makes it a Windows-1252 file that only looks like UTF-8.
      {"saved as UTF-8 with one stray byte",
       "Titel: A\nEpisode: - Genre: Kom\xC3\xB6" "die - L\xC3\xA4nge: 1:00\nZDF: 20.10./20:15\nDarsteller: x\nD\n" +
           [] {
             std::string filler;
             for (int i = 0; i < 1000; ++i) filler += "x\n";
             return filler;
           }() + "Caf\xE9\n",
       "Die Datei sieht nach UTF-8 aus; erwartet wird der Windows-Zeichensatz (ANSI, Windows-1252).\n"},
      {"empty file", "", "Keine Zeile nennt einen Sender der Sendertabelle (eingebaut oder sender.txt).\n"},
      // What the file looks like, where no line named a channel.
      {"a picture", [] {
         std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0\0\0\0\xC8\x08\x06\0\0\0", 29);
         for (int i = 0; i < 3000; ++i) png += static_cast<char>((i * 37) & 0xFF);
         return png;
       }(),
       "Keine Zeile nennt einen Sender der Sendertabelle (eingebaut oder sender.txt).\n"
       "Die Datei 'mguide.txt' enth\xE4lt Bin\xE4rdaten, keinen Text.\n"},
      {"UTF-16 without a byte order mark", [] {
         std::string utf16;
         for (char c : kNachtzugGuide) utf16 += std::string(1, '\0') + c;
         return utf16;
       }(),
       "Keine Zeile nennt einen Sender der Sendertabelle (eingebaut oder sender.txt).\n"
       "Die Datei 'mguide.txt' ist in UTF-16 ohne Byte-Order-Mark gespeichert; erwartet wird Windows-1252 (ANSI).\n"},
      {"line ends of CR only", [] {
         std::string cr_only;
         for (char c : kNachtzugGuide) {
           if (c != '\n') cr_only += c;
         }
         return cr_only;
       }(),
       "Keine Zeile nennt einen Sender der Sendertabelle (eingebaut oder sender.txt).\n"
       "Die Datei 'mguide.txt' hat als Zeilenende nur CR (ohne LF); erwartet wird CR LF oder LF.\n"},
  };
  const std::string old_image = kNachtzugImage;
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("mguide.txt", c.guide);
    dir.write("filminfo.bin", old_image);
    dir.write("hdfbin-1-1E0000.raw", "older");
    ProcessResult r = run_process({korvan_path(), "mguide.txt"}, at_date(dir, "2003-10-16"));
    EXPECT_EQ(r.exit_status, 1) << c.name;
    EXPECT_TRUE(r.out.ends_with("\rErgebnis der Konvertierung:          \n"
                                "  0 Startzeiten: 0 Filme + 0 Wiederholungen\n  14+0+0=14 Bytes\n"))
        << c.name;
    // Behind the report of channels the table does not know, if any.
    EXPECT_TRUE(r.err.ends_with(nothing_found + c.reasons)) << c.name << ": " << r.err;
    EXPECT_EQ(dir.read("filminfo.bin"), old_image) << c.name;
    EXPECT_FALSE(dir.exists("hdfbin-1-1E0000.raw")) << c.name;
  }
}

TEST(KorvanProcess, UnwritableImageFailsWithItsReason) {
  TempDir dir;
  dir.write("mguide.txt", kNachtzugGuide);
  // The program folder, where the image goes, does not exist.
  ProcessOptions options = at_date(dir);
  options.program_word = dir.file("fehlt/bin\\korvan.exe");
  ProcessResult r = run_process({korvan_path(), dir.file("mguide.txt"), "COM0"}, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, kBanner + "\n  Dateien: " + dir.file("mguide.txt") +
                       " \n\nheute=CEBD\rKonvertiere... 1"
                       "\n Fehler: Datei '" + dir.file("fehlt/bin\\filminfo.bin") +
                       "' kann nicht geschrieben werden!\n"
                       "\rErgebnis der Konvertierung:          \n"
                       "  1 Startzeiten: 1 Filme + 0 Wiederholungen\n  34+20+16=70 Bytes\n");
  EXPECT_EQ(r.err, "der Ordner des Abbilds ist nicht vorhanden.\n");
  // Nothing written anywhere: the folder still holds the guide alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(KorvanProcess, AFolderInPlaceOfTheImageIsNamed) {
  TempDir dir;
  dir.write("mguide.txt", kNachtzugGuide);
  std::filesystem::create_directory(dir.file("filminfo.bin"));
  ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, at_date(dir));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, kBanner + "\n  Dateien: mguide.txt \n\nheute=CEBD\rKonvertiere... 1"
                             "\n Fehler: Datei 'filminfo.bin' kann nicht geschrieben werden!\n"
                             "\rErgebnis der Konvertierung:          \n"
                             "  1 Startzeiten: 1 Filme + 0 Wiederholungen\n  34+20+16=70 Bytes\n");
  EXPECT_EQ(r.err, "an der Stelle des Abbilds steht ein Ordner gleichen Namens.\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("filminfo.bin")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

// Two conversions in one folder at once each write a temporary file of
// their own: both succeed, and the image is always the whole image of one.
TEST(KorvanProcess, ConcurrentConversionsInOneFolder) {
  auto guide = [](const std::string& title) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
      text += "Titel: " + title + std::to_string(i) + "\nEpisode: L\xE4nge: 1:00\nZDF: 15.10./" +
              std::to_string(i % 24) + ":" + std::to_string(i % 60) + "\nDarsteller: x\nBeschreibung " +
              std::to_string(i) + "\n";
    }
    return text;
  };
  TempDir dir;
  dir.write("a.txt", guide("A"));
  dir.write("b.txt", guide("B"));
  std::string expected[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(run_process({korvan_path(), k == 0 ? "a.txt" : "b.txt", "COM0"}, at_date(dir)).exit_status, 0);
    expected[k] = dir.read("filminfo.bin");
  }
  for (int round = 0; round < 20; ++round) {
    auto a = std::async(std::launch::async, [&] { return run_process({korvan_path(), "a.txt", "COM0"}, at_date(dir)); });
    auto b = std::async(std::launch::async, [&] { return run_process({korvan_path(), "b.txt", "COM0"}, at_date(dir)); });
    const ProcessResult ra = a.get(), rb = b.get();
    ASSERT_EQ(ra.exit_status, 0) << ra.out << ra.err;
    ASSERT_EQ(rb.exit_status, 0) << rb.out << rb.err;
    const std::string image = dir.read("filminfo.bin");
    ASSERT_TRUE(image == expected[0] || image == expected[1]) << "round " << round;
  }
  EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 3);
}

// Ctrl-C while a guide is being read: the run ends with status 130, the old
// image stays and no temporary file is left. The guide is a named pipe, so
// the signal reliably arrives in the middle of the conversion.
TEST(KorvanProcess, InterruptedConversionKeepsTheOldImage) {
  TempDir dir;
  dir.write("filminfo.bin", kNachtzugImage);
  ASSERT_EQ(mkfifo(dir.file("guide.txt").c_str(), 0600), 0);
  ProcessOptions options = at_date(dir);
  auto run = std::async(std::launch::async, [&] {
    // The shell's process id becomes korvan's.
    return run_process({"/bin/sh", "-c", "echo $$ > pid.txt; exec \"$0\" guide.txt COM0", korvan_path()}, options);
  });
  // Opening the pipe waits until korvan opens it to read the guide.
  const int pipe = open(dir.file("guide.txt").c_str(), O_WRONLY);
  ASSERT_GE(pipe, 0);
  const std::string programme = "Titel: A\nEpisode: L\xE4nge: 1:00\nZDF: 15.10./20:15\nDarsteller: x\nD\n";
  ASSERT_EQ(write(pipe, programme.data(), programme.size()), static_cast<ssize_t>(programme.size()));
  const pid_t korvan = std::stoi(dir.read("pid.txt"));
  ASSERT_EQ(kill(korvan, SIGINT), 0);
  const ProcessResult r = run.get();
  close(pipe);
  EXPECT_EQ(r.exit_status, 130);
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"filminfo.bin", "guide.txt", "pid.txt"}));
}

// What a folder holds, sorted; folders with their files behind a slash.
std::vector<std::string> files_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    names.push_back(std::filesystem::relative(entry.path(), dir.path()).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Ctrl-C once the new image has replaced the old one, while the report
// behind the summary is being written (standard error takes nothing until
// the signal came): the run ends with 130, and standard error says that the
// new image is there, not the old one.
TEST(KorvanProcess, InterruptAfterTheReplacementSaysTheNewImageIsWritten) {
  TempDir dir;
  dir.write("filminfo.bin", "altes Abbild");
  // A channel the table does not know: the report names it on standard
  // error, the first text there.
  dir.write("mguide.txt", kNachtzugGuide + "Titel: Anders\nEpisode: L\xE4nge: 1:00\nUnbekannt: 15.10./21:15\n"
                                          "Darsteller: x\nNichts\n");
  ProcessOptions options = at_date(dir);
  options.error_stalled = true;
  // Should the run wait for standard error before the replacement, the
  // signal comes all the same, and the checks below fail.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  options.signal_when = [&] {
    return dir.read("filminfo.bin") != "altes Abbild" || std::chrono::steady_clock::now() > give_up;
  };
  const ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, options);
  EXPECT_EQ(r.exit_status, 130);
  // Whether the report got into the pipe before the signal came depends on
  // the timing; the verdict is the last text either way.
  EXPECT_TRUE(r.err.ends_with("\nAbgebrochen; das neue Abbild filminfo.bin ist schon geschrieben.\n")) << r.err;
  EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"filminfo.bin", "mguide.txt"}));
}

// Temporary files that killed runs left beside the image go with the next
// conversion there, once their process has ended; those of a running
// process, of another file or in another folder stay.
TEST(KorvanProcess, LeftoversOfEndedRunsAreRemoved) {
  TempDir dir;
  // A shell that has ended and been waited for: its id names no process.
  const std::string ended = run_process({"/bin/sh", "-c", "echo $$"}).out;
  const std::string ended_id = ended.substr(0, ended.find('\n'));
  ASSERT_FALSE(ended_id.empty());
  const std::string running_id = std::to_string(getpid());
  std::filesystem::create_directory(dir.file("alt"));
  const std::vector<std::string> kept = {"alt/filminfo.bin." + ended_id + "-0.tmp",
                                         "filminfo.bin." + running_id + "-0.tmp",
                                         "filminfo.bin." + ended_id + "-0.tmp.bak",
                                         "sender.txt." + ended_id + "-0.tmp"};
  for (const std::string& name : kept) dir.write(name, "Reste");
  dir.write("filminfo.bin." + ended_id + "-0.tmp", "Reste");
  dir.write("filminfo.bin." + ended_id + "-7.tmp", "Reste");
  dir.write("mguide.txt", kNachtzugGuide);
  const ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, at_date(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, kNachtzugCoverageLine);
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"alt", "filminfo.bin", "mguide.txt"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files_in(dir), expected);
}

// Standard output and error into one file: the texts of both streams keep
// the order in which they were written, though korvan holds back what goes
// to a redirected standard output during the conversion.
TEST(KorvanProcess, BothStreamsInOneFileKeepTheirOrder) {
  TempDir dir;
  dir.write("sender.txt", "ZDF: ,28006,1079,1\nEndmarke: ,1,2,65535\n");
  dir.write("a.txt", kNachtzugGuide);
  dir.write("b.txt", "Titel: Zweiter\nEpisode: L\xC3\xA4nge: 1:00\nZDF: 16.10./20:15\nDarsteller: x\nSch\xC3\xB6n\n"
                     "Titel: Dritter\nEpisode: L\xC3\xA4nge: 1:00\nUnbekannt: 16.10./21:15\nDarsteller: x\nD\n");
  const ProcessResult r =
      run_process({"/bin/sh", "-c", "exec \"$0\" a.txt b.txt COM0 2>&1", korvan_path()}, at_date(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kBanner + "\n  Dateien: a.txt b.txt\n"
                   "\nheute=CEBD"
                   "\nsender.txt Zeile 2 (\"Endmarke: \"): Netzkennung 65535 ist die Endmarke des Index, f\xFCr diesen "
                   "Sender werden keine Sendungen gespeichert.\n"
                   "\rKonvertiere... 1"
                   "Hinweis: 'b.txt' ist in UTF-8 gespeichert und wird nach Windows-1252 umgesetzt.\n"
                   "\rKonvertiere... 2\rErgebnis der Konvertierung:          \n"
                   "  2 Startzeiten: 2 Filme + 0 Wiederholungen\n  44+32+32=108 Bytes\n"
                   "Sender, die die Sendertabelle nicht kennt: 1 mit 1 Sendung, die nicht ins Abbild kamen.\n"
                   "Je eine Zeile f\xFCr sender.txt (vorn die Zahl der Sendungen); SID, TSID und ONID\n"
                   "durch die Nummern des Senders ersetzen:\n"
                   "      1  Unbekannt: ,SID,TSID,ONID\n"
                   "\nAbbild: 1 Sender, 2 Sendetage, 2 Tage vom 2003-10-15 bis 2003-10-16, 2 Sendetermine; belegt: "
                   "Index und Titel 0,0 %, Beschreibungen 0,0 %; nicht voll\n");
}

TEST(KorvanProcess, ChannelTableFromSenderFile) {
  TempDir dir;
  dir.write("sender.txt", "Mein ZDF: ,28006,1079,1\n");
  dir.write("mguide.txt", "Titel: Nachtzug\nEpisode: Teil 1 - Genre: Drama - L\xE4nge: 1:45\n"
                          "Bild- und Tonformate: Stereo, 16:9\nMein ZDF: 15.10./20:15\nDarsteller: x\nEin Krimi\n"
                          "Titel: Anders\nEpisode: L\xE4nge: 1:00\nZDF: 15.10./21:15\nDarsteller: x\nNichts\n");
  ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, at_date(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
}

TEST(KorvanProcess, AFolderNamedSenderTxtKeepsTheBuiltInChannels) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("sender.txt"));
  dir.write("mguide.txt", kNachtzugGuide);
  ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, at_date(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
}

// Guide values that no BCD byte or index header can hold: impossible air
// times store no event, lengths are kept within 0:00..99:59, and a channel
// with network id 65535 (the index's end marker) stores nothing.
TEST(KorvanProcess, ImpossibleValuesNeverReachTheImage) {
  TempDir dir;
  dir.write("sender.txt", "Ende: ,1,2,65535\nZDF: ,28006,1079,1\nARD: ,28106,1101,1\n");
  dir.write("mguide.txt",
            "Titel: A\nEpisode: L\xE4nge: 1:75\nARD: 15.10./24:00 - 15.10./20:60 - 15.10./06:00\nDarsteller: x\nD\n"
            "Titel: B\nEpisode: L\xE4nge: 100:00\nEnde: 15.10./20:15\nDarsteller: x\nD\n"
            "Titel: C\nEpisode: L\xE4nge: -1:00\nZDF: 15.10./-1:00 - 16.10./07:00\nDarsteller: x\nD\n"
            "Titel: E\nEpisode: L\xE4nge: 100:00\nZDF: 15.10./23:00\nDarsteller: x\nD\n");
  ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, at_date(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err,
            "\nsender.txt Zeile 1 (\"Ende: \"): Netzkennung 65535 ist die Endmarke des Index, f\xFCr diesen Sender "
            "werden keine Sendungen gespeichert.\n"
            "\nAbbild: 2 Sender, 2 Sendetage, 1 Tag vom 2003-10-15 bis 2003-10-15, 2 Sendetermine; belegt: Index und "
            "Titel 0,0 %, Beschreibungen 0,0 %; nicht voll\n");
  EXPECT_TRUE(r.out.ends_with("  2 Startzeiten: 2 Filme + 0 Wiederholungen\n  54+12+20=86 Bytes\n")) << r.out;
  const std::string image = dir.read("filminfo.bin");
  EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
  // A (ARD 06:00, 2:15) and E (ZDF 23:00, 99:59): C's list ends at "-1:00".
  ASSERT_GE(image.size(), 66u);
  EXPECT_EQ(image.substr(54, 6), std::string("\x00\x02\x15" "A\0\0", 6));
  EXPECT_EQ(image.substr(60, 6), std::string("\x00\x99\x59" "E\0\0", 6));
}

TEST(KorvanProcess, FilesAreRelativeToTheProgramFolder) {
  // The program folder ends at the program word's last ':' or '\'.
  TempDir dir;
  dir.write("bin\\mguide.txt", kNachtzugGuide);
  ProcessOptions options = at_date(dir);
  options.program_word = "bin\\korvan.exe";
  ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kNachtzugConversionOut);
  EXPECT_EQ(dir.read("bin\\filminfo.bin"), kNachtzugImage);

  // An absolute path is used as it stands.
  TempDir other;
  ProcessOptions elsewhere = at_date(other);
  elsewhere.program_word = "bin\\korvan.exe";
  r = run_process({korvan_path(), dir.file("bin\\mguide.txt"), "COM0"}, elsewhere);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(other.read("bin\\filminfo.bin"), kNachtzugImage);
}

TEST(KorvanProcess, TwoFilesOfBothFormats) {
  TempDir dir;
  dir.write("tv.txt", "TVgenial Export\nMontag 13.10.\n20:15 - 22:00\tARD\tSpielfilm\tDer Pate\nDrama, USA\n");
  dir.write("mguide.txt", kNachtzugGuide);
  ProcessResult r = run_process({korvan_path(), "tv.txt", "mguide.txt", "COM0"}, at_date(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kBanner +
                       "\n  Dateien: tv.txt mguide.txt\n\nheute=CEBD\rKonvertiere... 1\rKonvertiere... 2"
                       "\rErgebnis der Konvertierung:          \n"
                       "  2 Startzeiten: 2 Filme + 0 Wiederholungen\n  54+44+20=118 Bytes\n");
  std::string image = dir.read("filminfo.bin");
  EXPECT_TRUE(valid_image(dir.file("filminfo.bin")));
  ASSERT_EQ(image.size(), 112u + 20u);
  // Index: network 1/1079 (ZDF) before 1/1101 (ARD).
  EXPECT_EQ(image.substr(12, 6), std::string("\x00\x01\x04\x37\x00\x07", 6));
  EXPECT_EQ(image.substr(32, 6), std::string("\x00\x01\x04\x4D\x00\x07", 6));
}

}  // namespace
}  // namespace korvan::testing
