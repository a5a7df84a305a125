/*
 * Turns the report of a "sender.txt" reading into German hints on the console. Each noted line
 * becomes a sentence with its number, its text and, where numbers were misread, the identifiers
 * the row ended up with. The stop, if there was one, comes last. Texts are single-byte Latin-1, so
 * umlauts are written as hex escapes.
 */
#include "driver/sender_notes.h"

#include <string>

namespace korvan {
namespace {

std::string line_and_text(int line, const std::string& text) {
  return "sender.txt Zeile " + std::to_string(line) + " (\"" + text + "\")";
}

std::string identifiers_of(const ChannelEntry& row) {
  return "SID " + std::to_string(row.service_id) + ", TSID " + std::to_string(row.transport_stream_id) + ", ONID " +
         std::to_string(row.original_network_id);
}

std::string note_text(const SenderLineNote& note) {
  const std::string where = line_and_text(note.line, note.text);
  switch (note.fault) {
    case SenderLineFault::numbers_unread:
      return where + ": hinter dem ersten Komma stehen keine drei Zahlen SID,TSID,ONID; der Sender gilt mit " +
             identifiers_of(note.row) + ".";
    case SenderLineFault::number_cut:
      // The row holds the numbers after the cut: 70000 is shown as 4464, which is 70000 - 65536.
      return where + ": eine Zahl liegt nicht zwischen 0 und 65535 und wird auf 16 Bit gek\xFCrzt: " +
             identifiers_of(note.row) + ".";
    case SenderLineFault::service_id_zero:
      // The literal is split because a hex escape runs on over every hex digit, and the "b" after
      // it is one.
      return where + ": Service-ID 0; TVgenial-Dateien und XMLTV-Listen \xFC" "bergehen diesen Sender.";
    case SenderLineFault::over_long:
      return where + ": 255 Bytes oder l\xE4nger; sie wird in St\xFC" "cken zu 255 Bytes als mehrere Zeilen gelesen.";
  }
  return where;
}

std::string stop_text(const SenderReadingStop& stop) {
  const std::string count = std::to_string(stop.lines_not_read);
  const std::string where =
      stop.text.empty() ? "sender.txt Zeile " + std::to_string(stop.line) : line_and_text(stop.line, stop.text);
  // Here the count includes the line named, hence "ab hier"; the other stops count only the lines
  // after it, hence "weitere".
  if (stop.table_full) {
    return where + ": die Sendertabelle ist mit " + std::to_string(kMaxTableRows - kFirstChannelRow) +
           " Sendern voll, hier endet das Lesen; " + count + (stop.lines_not_read == 1 ? " Zeile" : " Zeilen") +
           " ab hier nicht gelesen.";
  }
  // The long line is asked about first, so that an empty rest of it is not called an empty line.
  const char* reason = stop.in_long_line ? "der Rest der \xFC" "berlangen Zeile hat kein Komma"
                       : stop.text.empty() ? "eine leere Zeile"
                                           : "kein Komma";
  return where + ": " + reason + ", hier endet das Lesen; " + count +
         (stop.lines_not_read == 1 ? " weitere Zeile" : " weitere Zeilen") + " nicht gelesen.";
}

}  // namespace

void show_sender_notes(const SenderTextReport& report, Console& console) {
  for (const SenderLineNote& note : report.notes) console.note("Hinweis: " + note_text(note) + "\n");
  if (report.stop) console.note("Hinweis: " + stop_text(*report.stop) + "\n");
}

}  // namespace korvan
