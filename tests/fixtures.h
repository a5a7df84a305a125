#pragma once
// The one-programme example that runs through the whole-process tests: the
// Drama "Nachtzug", episode "Teil 1", on ZDF at 20:15 on 15 October 2003,
// and the 84-byte image it converts into when today is 13 October 2003.

#include <string>

namespace korvan::testing {

inline const std::string kNachtzugGuide =
    "Titel: Nachtzug\r\n"
    "Episode: Teil 1 - Genre: Drama - L\xE4nge: 1:45\r\n"
    "Produktionsland: D 2003\r\n"
    "Bild- und Tonformate: Stereo, 16:9\r\n"
    "ZDF: 15.10./20:15\r\n"
    "Darsteller: ...\r\n"
    "Ein Krimi\r\n";

inline const std::string kNachtzugImage = std::string(
    "Info\x9C\x00\x00\x40\x00\x00\x00\x10"
    "\x00\x01\x04\x37\x00\x07"
    "\x6D\x66\x00\x05"
    "\xCE\xBF\x00\x03"
    "\x20\x15\x42\x00\x00\x22"
    "\xFF\xFF"
    "\x84\x01\x45Nachtzug\0Teil 1\0\0"
    "\0\0\0\0\0\0\0\0\0\0"
    "\x00\x10\x00\x00\x22"
    "Ein Krimi\0\0"
    "\0\0\0\0",
    84);

}  // namespace korvan::testing
