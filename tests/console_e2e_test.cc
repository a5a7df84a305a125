// Whole-process tests of what korvan tells its user besides the texts of
// its runs: options, port list, device paths, hints on standard error,
// upload progress and the progress of a long read on a terminal, reports of what a conversion left out and
// the encoding of texts on a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console_texts.h"
#include "fixtures.h"
#include "large_image.h"
#include "packing.h"
#include "receiver_process.h"
#include "run_process.h"
#include "terminal_process.h"

namespace korvan::testing {
namespace {

const std::string kBanner = "\nKORVAN - Konvertierung von Movieguide-Dateien ins Nox-EPG-Format";

ProcessOptions in(const TempDir& dir, std::vector<std::pair<std::string, std::string>> env = {}) {
  ProcessOptions options;
  options.working_dir = dir.path();
  options.env = std::move(env);
  options.env.emplace_back("KORVAN_TODAY", "2003-10-13");
  return options;
}

TEST(ConsoleProcess, HelpVersionAndUnknownOptions) {
  TempDir dir;
  for (const char* help : {"-h", "--help"}) {
    const ProcessResult r = run_process({korvan_path(), "guide.txt", help}, in(dir));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(r.out.starts_with("korvan - ")) << r.out;
    for (const char* topic : {"COM0", ".bin", "sender.txt", "KORVAN_COM<n>", "KORVAN_TODAY", "--list-ports",
                              "0 erledigt, 1 fehlgeschlagen, 2 Aufruf fehlerhaft, 130 abgebrochen",
                              // listings, packed, their ids in sender.txt and the match by name
                              "XMLTV-Listen", "(.xml.gz)", "(.xml.xz)", "ZDF: ,28006,1079,1,zdf.de,ZDF.de",
                              "(channel id)", "(display-name)", "korvan-inspect filminfo.bin",
                              // the channel table from a map, the own genre words
                              "korvan-channels --map", "genre.txt:"}) {
      EXPECT_NE(r.out.find(topic), std::string::npos) << topic;
    }
    EXPECT_EQ(r.err, "");
  }
  for (const char* version : {"-V", "--version"}) {
    const ProcessResult r = run_process({korvan_path(), version}, in(dir));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(std::regex_match(r.out, std::regex("korvan [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
  }
  const ProcessResult unknown = run_process({korvan_path(), "guide.txt", "-x", "--help"}, in(dir));
  EXPECT_EQ(unknown.exit_status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "korvan: unbekannte Option '-x'\n"
            "Aufruf: korvan [-q] [Datei1] [Datei2] [COMn | Ger\xE4t]\n"
            "        korvan -h | --help | -V | --version | --list-ports\n");
  // Behind "--" a name beginning with "-" is a file.
  dir.write("-x", kNachtzugGuide);
  const ProcessResult file = run_process({korvan_path(), "--", "-x", "COM0"}, in(dir));
  EXPECT_EQ(file.exit_status, 0);
  EXPECT_TRUE(file.out.starts_with(kBanner + "\n  Dateien: -x \n\nheute=")) << file.out;
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
}

// Without an argument: the usage text as ever, and where the help is.
TEST(ConsoleProcess, UsagePointsToTheHelp) {
  TempDir dir;
  const ProcessResult r = run_process({korvan_path()}, in(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kUsageOut);
  EXPECT_EQ(r.err, kUsageErr);
}

// A device path is the port also when its device is missing (an adapter
// unplugged): the port fails with its reason and the ports that exist.
// Pipes stay guides.
TEST(ConsoleProcess, AMissingDeviceIsThePortNotAGuide) {
  TempDir dir;
  dir.write("mguide.txt", kNachtzugGuide);
  for (const std::string device : {"/dev/ttyUSB-korvan-fehlt", "/dev/serial/by-id/usb-korvan-fehlt-if00-port0"}) {
    const ProcessResult r = run_process({korvan_path(), "mguide.txt", device}, in(dir));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(r.out.starts_with(kBanner + "\n  Dateien: mguide.txt \n  Port:    " + device + "\n\nheute=")) << r.out;
    EXPECT_TRUE(r.out.ends_with("\nFehler: Kann COM-Port nicht oeffnen!")) << r.out;
    EXPECT_EQ(r.out.find("nicht gefunden"), std::string::npos) << r.out;
    EXPECT_TRUE(r.err.starts_with(kNachtzugCoverageLine + "\nGer\xE4t " + device + " nicht vorhanden\n")) << r.err;
    EXPECT_NE(r.err.find("\nVorhandene Ports:"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
  }
  // A guide through a pipe, as bash's <(...) gives it (/dev/fd/N).
  const ProcessResult piped =
      run_process({"/bin/bash", "-c", "\"$0\" <(cat mguide.txt) COM0", korvan_path()}, in(dir));
  EXPECT_EQ(piped.exit_status, 0) << piped.out << piped.err;
  EXPECT_TRUE(std::regex_search(piped.out, std::regex("Dateien: /dev/fd/[0-9]+ \n\nheute="))) << piped.out;
  const ProcessResult from_stdin = [&] {
    ProcessOptions options = in(dir);
    options.input = kNachtzugGuide;
    return run_process({korvan_path(), "/dev/stdin", "COM0"}, options);
  }();
  EXPECT_EQ(from_stdin.exit_status, 0) << from_stdin.out << from_stdin.err;
  EXPECT_NE(from_stdin.out.find("1 Startzeiten: 1 Filme"), std::string::npos) << from_stdin.out;
}

// What the reading of sender.txt tells: here a comment on top, which ends
// the reading, and a row whose service id is 0. Standard output stays as
// it was; a well-formed file says nothing.
TEST(ConsoleProcess, SenderFileNotesNameTheirLines) {
  TempDir dir;
  dir.write("mguide.txt", kNachtzugGuide);
  dir.write("sender.txt", "# Meine Sender\r\nZDF: ,28006,1079,1,zdf.de\r\n");
  const ProcessResult commented = run_process({korvan_path(), "mguide.txt", "COM0"}, in(dir));
  EXPECT_NE(commented.err.find("Hinweis: sender.txt Zeile 1 (\"# Meine Sender\"): kein Komma, hier endet das Lesen; "
                               "1 weitere Zeile nicht gelesen.\n"),
            std::string::npos)
      << commented.err;
  EXPECT_EQ(commented.exit_status, 1);  // no channel is known

  dir.write("sender.txt", "ARD: ,28106,1101,1,ard.de\r\nZDF: ,0,1079,1\r\n");
  const ProcessResult zero = run_process({korvan_path(), "mguide.txt", "COM0"}, in(dir));
  EXPECT_NE(zero.err.find("Hinweis: sender.txt Zeile 2 (\"ZDF: ,0,1079,1\"): Service-ID 0;"), std::string::npos)
      << zero.err;
  const ProcessResult quiet = run_process({korvan_path(), "-q", "mguide.txt", "COM0"}, in(dir));
  EXPECT_EQ(quiet.out, zero.out);
  EXPECT_EQ(quiet.err.find("Hinweis"), std::string::npos) << quiet.err;

  dir.write("sender.txt", "ARD: ,28106,1101,1,ard.de\r\nZDF: ,28006,1079,1,zdf.de,ZDF.de\r\n\r\n");
  const ProcessResult clean = run_process({korvan_path(), "mguide.txt", "COM0"}, in(dir));
  EXPECT_EQ(clean.exit_status, 0);
  EXPECT_EQ(clean.err, kNachtzugCoverageLine) << clean.err;
  EXPECT_EQ(clean.out, kNachtzugConversionOut);
}

TEST(ConsoleProcess, ListPortsNamesTheVariablesInEffect) {
  TempDir dir;
  const ProcessResult r =
      run_process({korvan_path(), "--list-ports"}, in(dir, {{"KORVAN_COM7", "/nirgends/pts/9"}}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.out.starts_with("Serielle Ports:\n")) << r.out;
  EXPECT_NE(r.out.find("\n  COM7   /nirgends/pts/9  (KORVAN_COM7, nicht vorhanden)\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("KORVAN -"), std::string::npos);
}

TEST(ConsoleProcess, DevicePathIsThePort) {
  TempDir dir;
  dir.write("image.bin", kNachtzugImage);
  ReceiverProcess receiver({"--save", dir.file("memory.bin")});
  ASSERT_FALSE(receiver.device().empty());
  const ProcessResult r = run_process({korvan_path(), "image.bin", receiver.device()}, in(dir));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kBanner + "\n  Dateien: image.bin \n  Port:    " + receiver.device() +
                       "\n\nUpload  .\nPruefen .");
  EXPECT_EQ(receiver.stop(), 0);
  EXPECT_EQ(dir.read("memory.bin"), kNachtzugImage);
}

TEST(ConsoleProcess, HintsLeaveStandardOutputAsItWas) {
  struct Case {
    std::vector<std::string> args;
    std::string hint;
  };
  const Case cases[] = {
      {{"mguide.txt", "COMX"}, "Hinweis: 'COMX' beginnt mit COM und gilt daher als Port ohne Nummer"},
      {{"mguide.txt", "compact.txt"}, "Als Datei: ./compact.txt\n"},
      {{"mguide.txt", "COM", "2"}, "Hinweis: 'COM 2': meinten Sie COM2?"},
      {{"mguide.txt", "COM256", "COM0"}, "Hinweis: COM256 gibt es nicht: Ports reichen von COM1 bis COM255.\n"},
      {{"mguide.txt", "COM-3"}, "Hinweis: COM-3 gibt es nicht: Ports reichen von COM1 bis COM255"},
      {{"mguide.txt", "COM99999"}, "Hinweis: Die Portnummer in 'COM99999' passt nicht in 16 Bit und wird zu COM-31073"},
      {{"mguide.txt", "mguide.txt", "dritte.txt", "COM0"}, "Hinweis: Nur zwei Dateien werden gelesen; 'dritte.txt'"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("mguide.txt", kNachtzugGuide);
    std::vector<std::string> argv = {korvan_path()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProcessResult hinted = run_process(argv, in(dir));
    argv.insert(argv.begin() + 1, "-q");
    const ProcessResult quiet = run_process(argv, in(dir));
    EXPECT_NE(hinted.err.find(c.hint), std::string::npos) << hinted.err;
    EXPECT_EQ(hinted.out, quiet.out);
    EXPECT_EQ(quiet.err, "") << quiet.err;
  }

  // Without a variable COMn opens a ttyS device; the hint names it.
  TempDir dir;
  dir.write("mguide.txt", kNachtzugGuide);
  const ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM200"}, in(dir));
  EXPECT_NE(r.err.find("Hinweis: COM200 ist hier /dev/ttyS199; mit KORVAN_COM200 l\xE4sst sich ein anderes Ger\xE4t "
                       "w\xE4hlen, korvan --list-ports zeigt alle Ports.\n"),
            std::string::npos)
      << r.err;
  // The ports that exist under one heading.
  EXPECT_NE(r.err.find("\nVorhandene Ports:"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Serielle Ports:"), std::string::npos) << r.err;

  // A number beyond the ports gets that hint alone, not the device too.
  const ProcessResult beyond = run_process({korvan_path(), "mguide.txt", "COM1000"}, in(dir));
  EXPECT_NE(beyond.err.find("Hinweis: COM1000 gibt es nicht: Ports reichen von COM1 bis COM255.\n"), std::string::npos)
      << beyond.err;
  EXPECT_EQ(beyond.err.find("ist hier"), std::string::npos) << beyond.err;
}

TEST(ConsoleProcess, ProgressOnATerminalAndTheVerdict) {
  for (const bool shared : {false, true}) {
    TempDir dir;
    std::string image = kNachtzugImage;
    dir.write("image.bin", image);
    ReceiverProcess receiver({});
    ASSERT_FALSE(receiver.device().empty());
    // A terminal of no UTF-8 locale shows the texts' own bytes.
    const TerminalResult r = run_on_terminal({korvan_path(), "image.bin", "COM1"},
                                             in(dir, {{"KORVAN_COM1", receiver.device()}, {"LC_ALL", "C"}}), shared);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.terminal.find("Abbild: 84 Bytes, Dauer bei 115200 Baud etwa 0:0"), std::string::npos) << r.terminal;
    EXPECT_NE(r.terminal.find("\rSchreiben  0 von 84 Bytes  0 %"), std::string::npos) << r.terminal;
    EXPECT_NE(r.terminal.find("\rPr\xFC" "fen  84 von 84 Bytes  100 %"), std::string::npos) << r.terminal;
    EXPECT_TRUE(std::regex_search(r.terminal, std::regex("\rUpload gepr\xFC" "ft: 84 Bytes in 0:0[0-9] \\([0-9]+,[0-9] kB/s\\)\n$")))
        << r.terminal;
    if (shared) {
      // The progress line stands where the dots would.
      EXPECT_EQ(r.terminal.find("\nUpload  ."), std::string::npos) << r.terminal;
    } else {
      EXPECT_EQ(r.out, kBanner + "\n  Dateien: image.bin \n  Port:    COM1\n\nUpload  .\nPruefen .");
    }
  }
}

// Ctrl-C during an upload: standard output says that the copy in the
// receiver is invalid; standard error's verdict says the same and is left
// out where both streams are one terminal.
TEST(ConsoleProcess, AnInterruptedUploadSaysItOnceOnATerminal) {
  const std::string aborted = "\nUpload abgebrochen - die Kopie im Receiver ist ungueltig, bitte erneut hochladen.\n";
  const std::string verdict = "Upload abgebrochen: der Receiver h\xE4lt kein g\xFCltiges Abbild";
  for (const bool shared : {false, true}) {
    TempDir dir;
    dir.write("image.bin", large_image(10 * 8192));
    ReceiverProcess receiver({"--log", dir.file("commands.txt")});
    ASSERT_FALSE(receiver.device().empty());
    ProcessOptions options = in(dir, {{"KORVAN_COM1", receiver.device()}, {"LC_ALL", "C"}});
    options.signal_when = [&] { return dir.read("commands.txt").find("9c002000-9c004000u") != std::string::npos; };
    const TerminalResult r = run_on_terminal({korvan_path(), "image.bin", "COM1"}, options, shared);
    EXPECT_EQ(r.exit_status, 130);
    if (shared) {
      EXPECT_NE(r.terminal.find(aborted), std::string::npos) << r.terminal;
      EXPECT_EQ(r.terminal.find(verdict), std::string::npos) << r.terminal;
    } else {
      EXPECT_TRUE(r.out.ends_with(aborted)) << r.out;
      EXPECT_NE(r.terminal.find(verdict), std::string::npos) << r.terminal;
    }
  }
}

// A guide whose reading goes on for more than two seconds (here a pipe
// whose writer pauses) shows the bytes read and unpacked on the terminal.
TEST(ConsoleProcess, ALongReadShowsItsProgress) {
  TempDir dir;
  const std::string fifo = dir.file("guide.gz");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Digits that pack to some hundred kilobytes: the first half is more
  // than the reads before the pause take at once.
  std::string text = kNachtzugGuide;
  for (unsigned n = 1; text.size() < 600000; n = n * 1103515245u + 12345u) text += std::to_string(n) + "\n";
  const std::string packed = gzip_packed(text);
  std::thread writer([&] {
    std::FILE* out = std::fopen(fifo.c_str(), "wb");
    if (out == nullptr) return;
    const std::size_t half = packed.size() / 2;
    std::fwrite(packed.data(), 1, half, out);
    std::fflush(out);
    // Longer than the read may take before its progress shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    std::fwrite(packed.data() + half, 1, packed.size() - half, out);
    std::fclose(out);
  });
  const TerminalResult r = run_on_terminal({korvan_path(), "guide.gz", "COM0"}, in(dir), false);
  writer.join();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(std::regex_search(r.terminal, std::regex("\rLesen  0,[0-9] MB, entpackt 0,[0-9] MB  0:0[2-9] *")))
      << r.terminal;
  // The line is taken away once the reading ended, before the closing line.
  EXPECT_TRUE(r.terminal.ends_with("\r" + kNachtzugCoverageLine)) << r.terminal;
  EXPECT_EQ(dir.read("filminfo.bin"), kNachtzugImage);
}

TEST(ConsoleProcess, ReportsUnknownChannelsAndTheCapacityStop) {
  TempDir dir;
  std::string guide;
  for (const char* channel : {"Sky Krimi", "Sky Krimi", "Tele 5"}) {
    guide += std::string("Titel: A\nEpisode: L\xE4nge: 1:00\n") + channel + ": 20.10./20:15\nDarsteller: x\nD\n";
  }
  dir.write("mguide.txt", guide);
  const ProcessResult r = run_process({korvan_path(), "mguide.txt", "COM0"}, in(dir));
  EXPECT_EQ(r.exit_status, 1);  // no event
  EXPECT_NE(r.err.find("Sender, die die Sendertabelle nicht kennt: 2 mit 3 Sendungen, die nicht ins Abbild kamen.\n"
                       "Je eine Zeile f\xFCr sender.txt (vorn die Zahl der Sendungen); SID, TSID und ONID\n"
                       "durch die Nummern des Senders ersetzen:\n"
                       "      2  Sky Krimi: ,SID,TSID,ONID\n"
                       "      1  Tele 5: ,SID,TSID,ONID\n"),
            std::string::npos)
      << r.err;

  // 2000 air times on one day of one service: the eleventh programme
  // would overflow the day's group, and the reading stops at its
  // description, line 55.
  std::string items;
  for (int k = 0; k < 2000; ++k) items += (k ? " - " : "") + std::string("20.10./20:15");
  std::string full;
  for (int i = 0; i < 12; ++i) {
    full += "Titel: T" + std::to_string(i) + "\nEpisode: L\xE4nge: 1:00\nARD: " + items + "\nDarsteller: x\nD\n";
  }
  dir.write("voll.txt", full);
  const ProcessResult stopped = run_process({korvan_path(), "voll.txt", "COM0"}, in(dir));
  EXPECT_EQ(stopped.exit_status, 0);
  EXPECT_NE(stopped.err.find("Das Abbild ist voll: das Lesen endete in 'voll.txt' bei Zeile 55;"), std::string::npos)
      << stopped.err;
  EXPECT_TRUE(std::regex_search(stopped.err, std::regex("\nAbbild: 1 Sender, 1 Sendetag, .*; voll\n$"))) << stopped.err;
}

TEST(ConsoleProcess, UmlautsReachATerminalInItsEncoding) {
  TempDir dir;
  dir.write("mguide.txt", "Titel: A\nEpisode: X - Genre: Tragikom\xF6" "die - L\xE4nge: 1:00\nZDF: 20.10./20:15\n"
                          "Darsteller: x\nD\n");
  const std::vector<std::string> argv = {korvan_path(), "mguide.txt", "COM0"};
  const TerminalResult utf8 = run_on_terminal(argv, in(dir, {{"LC_ALL", "C.UTF-8"}}), true);
  EXPECT_NE(utf8.terminal.find("\nNeues Genre: Tragikom\xC3\xB6" "die"), std::string::npos) << utf8.terminal;
  const ProcessResult piped = run_process(argv, in(dir, {{"LC_ALL", "C.UTF-8"}}));
  EXPECT_NE(piped.out.find("\nNeues Genre: Tragikom\xF6" "die"), std::string::npos) << piped.out;
  // A terminal of another character set gets the bytes.
  const TerminalResult plain = run_on_terminal(argv, in(dir, {{"LC_ALL", "C"}}), true);
  EXPECT_NE(plain.terminal.find("\nNeues Genre: Tragikom\xF6" "die"), std::string::npos) << plain.terminal;
}

// File names are shown as they were received, on a UTF-8 terminal too:
// the banner and every message that names a file show one name alike.
TEST(ConsoleProcess, FileNamesReachAUtf8TerminalAsTyped) {
  TempDir dir;
  const std::string name = "fehlt-\xC3\xBC.txt";  // "fehlt-ü.txt" as a UTF-8 system names it
  dir.write("packt-\xC3\xBC.txt.gz", "\x1F\x8B kein gzip");
  dir.write("utf8-\xC3\xBC.txt", "Titel: S\xC3\xBC\xC3\x9F\nEpisode: L\xC3\xA4nge: 1:00\nZDF: 20.10./20:15\n"
                                "Darsteller: x\nD\n");
  struct {
    std::string file;
    std::string message;
  } cases[] = {
      {name, "\n Fehler: Datei '" + name + "' nicht gefunden!\n"},
      {"packt-\xC3\xBC.txt.gz", "\n Fehler: Datei 'packt-\xC3\xBC.txt.gz': gepackte Daten sind besch\xC3\xA4" "digt"},
      {"utf8-\xC3\xBC.txt", "Hinweis: 'utf8-\xC3\xBC.txt' ist in UTF-8 gespeichert"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> argv = {korvan_path(), c.file, "COM0"};
    const TerminalResult shown = run_on_terminal(argv, in(dir, {{"LC_ALL", "C.UTF-8"}}), true);
    EXPECT_NE(shown.terminal.find("Dateien: " + c.file), std::string::npos) << shown.terminal;
    EXPECT_NE(shown.terminal.find(c.message), std::string::npos) << shown.terminal;
  }
}

}  // namespace
}  // namespace korvan::testing
