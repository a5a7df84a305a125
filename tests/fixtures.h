#pragma once
// The one-programme example that runs through the tests: the Drama
// "Nachtzug", episode "Teil 1", on ZDF at 20:15 on 15 October 2003, the
// 84-byte image it converts into when today is 13 October 2003, and that
// image as the XMLTV listing korvan-inspect writes in Berlin's zone with
// the channel list row "ZDF: ,28006,1079,1,zdf.de". All are files of the
// source tree (examples/nachtzug.txt with CRLF line ends,
// tests/fixtures/nachtzug.bin and nachtzug.xml), read by the unit tests, the
// whole-process tests and the Windows checks alike.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace korvan::testing {

// The bytes of a file of the source tree, by its path from the tree's top.
inline std::string read_source_file(const std::string& relative_path) {
  std::ifstream in(std::string(KORVAN_SOURCE_DIR) + "/" + relative_path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + relative_path + " of the source tree");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline const std::string kNachtzugGuide = read_source_file("examples/nachtzug.txt");
inline const std::string kNachtzugImage = read_source_file("tests/fixtures/nachtzug.bin");
inline const std::string kNachtzugXmltv = read_source_file("tests/fixtures/nachtzug.xml");
// The line on standard error that ends the worked example's conversion.
inline const std::string kNachtzugCoverageLine = read_source_file("tests/fixtures/console/nachtzug_conversion.err");

// The guide as an editor saving it in UTF-8 writes it (its characters
// beyond ASCII are all in Latin-1).
inline std::string nachtzug_guide_in_utf8() {
  std::string utf8;
  for (char c : kNachtzugGuide) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

}  // namespace korvan::testing
