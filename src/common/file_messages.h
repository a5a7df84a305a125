#pragma once
// The messages that name a file, on standard output (and what standard
// error adds to them): the file name is
// shown as it was received (never converted, so a terminal shows it as the
// user typed it), the rest is the program's text in its code page. Every
// such message goes through here.

#include <string_view>

#include "common/byte_source.h"
#include "common/console.h"

namespace korvan {

// "Fehler: Datei '...' nicht gefunden!"
void report_missing_file(Console& console, std::string_view name);
// "Fehler: Datei '...' kann nicht gelesen werden!"
void report_unreadable_file(Console& console, std::string_view name);
// "Fehler: Datei '...' kann nicht geschrieben werden!"
void report_unwritable_file(Console& console, std::string_view name);
// A file whose bytes ended by `fault`: a read error, packed data that is
// broken, with the unpacked bytes read before, or bytes of a pipe that
// could not be held (with the reason on standard error).
void report_file_fault(Console& console, std::string_view name, const SourceFault& fault);

// The note that a file saved as UTF-8 is read as Windows-1252.
void note_utf8_file(Console& console, std::string_view name);

}  // namespace korvan
