/*
 * Checks classify_arguments through tables of word lists and the results expected for them. Each
 * case goes through the classify helper, which supplies the program name and a made-up file
 * system, so the outcome does not depend on the devices of the machine running the tests.
 * Requests, ports with files, and hints are checked separately; the hints are compared word for
 * word, so a changed message needs its case changed too.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvan {
namespace {

CommandLine classify(std::vector<std::string> words) {
  words.insert(words.begin(), "korvan");
  // One device, one file beside the guides; every other name is missing.
  return classify_arguments(words, [](const std::string& path) {
    if (path == "/dev/ttyUSB0") return PathKind::character_device;
    // /dev/ttyS1.txt has the form of a device path but exists as something else, so it must come
    // out as a file.
    if (path == "/dev/stdin" || path == "/dev/fd/63" || path == "/dev/ttyS1.txt") return PathKind::other;
    return PathKind::missing;
  });
}

TEST(CommandLine, OptionsAndTheirEnd) {
  struct Case {
    std::vector<std::string> words;
    Request request;
    std::string bad_option;
  };
  // With two requests the first one wins, as in --version --help, but an unknown option wins over
  // both earlier and later ones. A lone - counts as an unknown option, not as a file.
  const Case cases[] = {
      {{}, Request::run, ""},
      {{"-h"}, Request::help, ""},
      {{"guide.txt", "--help"}, Request::help, ""},
      {{"-V"}, Request::version, ""},
      {{"--version", "--help"}, Request::version, ""},
      {{"--list-ports"}, Request::list_ports, ""},
      {{"-x", "--help"}, Request::bad_option, "-x"},
      {{"--help", "--hilfe", "-y"}, Request::bad_option, "--hilfe"},
      {{"-"}, Request::bad_option, "-"},
      {{"--", "-x", "--help"}, Request::run, ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = classify(c.words);
    EXPECT_EQ(line.request, c.request) << testing::PrintToString(c.words);
    EXPECT_EQ(line.bad_option, c.bad_option);
  }
  // The table above does not look at quiet or files. This run shows that -q takes effect before
  // the -- and that words behind it are kept as files, dash included.
  const CommandLine after_end = classify({"-q", "--", "-x", "--help"});
  EXPECT_TRUE(after_end.quiet);
  EXPECT_EQ(after_end.files, (std::vector<std::string>{"-x", "--help"}));
}

TEST(CommandLine, PortsAndFiles) {
  struct Case {
    std::vector<std::string> words;
    int port_number;
    std::string port_device;
    std::vector<std::string> files;
  };
  // COM3 followed by COM0 gives 0, since the later word overwrites the number. \\.\COMx has no
  // digits and so fails the numbered form, yet it is missing and begins with \\.\, which makes it
  // the port. /dev/ttyUSB shows that the prefix alone is enough for a missing name.
  const Case cases[] = {
      {{"a.txt", "b.txt"}, 1, "", {"a.txt", "b.txt"}},
      {{"com2", "a.txt"}, 2, "", {"a.txt"}},
      {{"a.txt", "COM3", "COM0"}, 0, "", {"a.txt"}},
      {{"a.txt", "/dev/ttyUSB0"}, 1, "/dev/ttyUSB0", {"a.txt"}},
      {{"a.txt", "/dev/ttyUSB0", "COM4"}, 4, "", {"a.txt"}},  // the later port argument wins
      {{"a.txt", "\\\\.\\COM12"}, 1, "\\\\.\\COM12", {"a.txt"}},
      // A missing device named by its path is the port all the same.
      {{"a.txt", "\\\\.\\COMx"}, 1, "\\\\.\\COMx", {"a.txt"}},
      {{"/dev/ttyS9", "a.txt"}, 1, "/dev/ttyS9", {"a.txt"}},
      {{"a.txt", "/dev/serial/by-id/usb-FTDI-if00-port0"}, 1, "/dev/serial/by-id/usb-FTDI-if00-port0", {"a.txt"}},
      {{"a.txt", "/dev/rfcomm0"}, 1, "/dev/rfcomm0", {"a.txt"}},
      // Pipes and files stay guides, and so do missing names of other forms.
      {{"/dev/stdin", "/dev/fd/63"}, 1, "", {"/dev/stdin", "/dev/fd/63"}},
      {{"/dev/ttyS1.txt"}, 1, "", {"/dev/ttyS1.txt"}},
      {{"/dev/fd/9", "/dev/ttyUSB"}, 1, "/dev/ttyUSB", {"/dev/fd/9"}},
      {{"fehlt.txt", "/devices/ttyUSB0"}, 1, "", {"fehlt.txt", "/devices/ttyUSB0"}},
      {{"a", "b", "c", "d"}, 1, "", {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    const CommandLine line = classify(c.words);
    EXPECT_EQ(line.port_number, c.port_number) << testing::PrintToString(c.words);
    EXPECT_EQ(line.port_device, c.port_device) << testing::PrintToString(c.words);
    EXPECT_EQ(line.files, c.files) << testing::PrintToString(c.words);
  }
}

TEST(CommandLine, HintsForDoubtfulArguments) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> hints;
  };
  // COM99999 becomes 99999 - 131072 = -31073. It gets the 16-bit hint and not the one for negative
  // numbers, because only one of them is given. With four files the third and fourth each bring a
  // hint, in the order typed.
  const Case cases[] = {
      {{"a.txt", "COM2"}, {}},
      {{"a.txt", "COM0"}, {}},
      {{"a.txt", "COMX"},
       {"'COMX' beginnt mit COM und gilt daher als Port ohne Nummer: es folgt kein Upload. Als Datei: ./COMX"}},
      {{"compact.txt"},
       {"'compact.txt' beginnt mit COM und gilt daher als Port ohne Nummer: es folgt kein Upload. "
        "Als Datei: ./compact.txt"}},
      {{"a.txt", "COM", "2"}, {"'COM 2': meinten Sie COM2? So ist es kein Port, und '2' gilt als Datei."}},
      {{"a.txt", "COM256"}, {"COM256 gibt es nicht: Ports reichen von COM1 bis COM255."}},
      {{"a.txt", "COM-3"},
       {"COM-3 gibt es nicht: Ports reichen von COM1 bis COM255; es folgt kein Upload nach der Konvertierung."}},
      {{"a.txt", "COM99999"},
       {"Die Portnummer in 'COM99999' passt nicht in 16 Bit und wird zu COM-31073; Ports reichen von COM1 bis "
        "COM255."}},
      {{"a.txt", "COM65536"},
       {"Die Portnummer in 'COM65536' passt nicht in 16 Bit und wird zu COM0; Ports reichen von COM1 bis COM255."}},
      {{"a", "b", "c", "d"},
       {"Nur zwei Dateien werden gelesen; 'c' wird ignoriert.", "Nur zwei Dateien werden gelesen; 'd' wird ignoriert."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify(c.words).hints, c.hints) << testing::PrintToString(c.words);
  }
}

}  // namespace
}  // namespace korvan
