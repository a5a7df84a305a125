/*
 * Builds the German messages about a file and hands them to the console, with the name passed as
 * an argument of its own between the two pieces of text. A fault found while reading is sorted by
 * its kind: a failed hold and a plain read error share the "cannot be read" message, and broken
 * packing has its own.
 */
#include "common/file_messages.h"

#include <string>

namespace korvan {

void report_missing_file(Console& console, std::string_view name) {
  console.out_with_name("\n Fehler: Datei '", name, "' nicht gefunden!\n");
}

void report_unreadable_file(Console& console, std::string_view name) {
  console.out_with_name("\n Fehler: Datei '", name, "' kann nicht gelesen werden!\n");
}

void report_unwritable_file(Console& console, std::string_view name) {
  console.out_with_name("\n Fehler: Datei '", name, "' kann nicht geschrieben werden!\n");
}

void report_file_fault(Console& console, std::string_view name, const SourceFault& fault) {
  // The user sees the general message first; the reason follows on standard error.
  if (fault.kind == SourceFault::Kind::hold_failed) {
    report_unreadable_file(console, name);
    console.err_with_name("Fehler: '", name,
                          "' kommt nicht aus einer Datei; was davon bis zur Entscheidung zwischen UTF-8 und "
                          "Windows-1252 warten muss, konnte nicht neben dem Abbild zwischengespeichert werden "
                          "(Ordner nicht beschreibbar oder voll).\n");
    return;
  }
  if (fault.kind != SourceFault::Kind::broken_packing) {
    report_unreadable_file(console, name);
    return;
  }
  // The literal is split after \xE4 because a hex escape takes in every hex digit that follows,
  // and the "d" of "digt" is one.
  console.out_with_name("\n Fehler: Datei '", name,
                        "': gepackte Daten sind besch\xE4" "digt (nach " + std::to_string(fault.unpacked_bytes) +
                            " entpackten Bytes)\n");
}

void note_utf8_file(Console& console, std::string_view name) {
  console.note_with_name("Hinweis: '", name, "' ist in UTF-8 gespeichert und wird nach Windows-1252 umgesetzt.\n");
}

}  // namespace korvan
