/*
 * Feeds whole "sender.txt" texts to a channel table and compares the hints that come out, so it
 * checks the table's reading and the wording together. One text holds a line of each noted kind
 * and ends at an empty line; the others stop at a comment and at a full table.
 */
#include "driver/sender_notes.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

// The texts a user reads for each kind of line, read from one file.
TEST(SenderNotes, NameEachLineWithWhatItGave) {
  ChannelTable table;
  const SenderTextReport report = table.load_sender_text(
      "3sat: 28007,1079,1\r\n"
      "ARTE: ,abc,1,1\r\n"
      "Gross: ,70000,1101,1\r\n"
      "Null: ,0,1101,1\r\n" +
      std::string(254, 'b') + ",1,2,3\r\n"
      "ZDF: ,28006,1079,1\r\n"
      "\r\n"
      "ARD: ,28106,1101,1\r\n"
      "# Ende\r\n");
  CaptureConsole console;
  show_sender_notes(report, console);
  EXPECT_EQ(console.out_text, "");
  EXPECT_EQ(console.err_text,
            "Hinweis: sender.txt Zeile 1 (\"3sat: 28007,1079,1\"): hinter dem ersten Komma stehen keine drei Zahlen "
            "SID,TSID,ONID; der Sender gilt mit SID 1079, TSID 1, ONID 0.\n"
            "Hinweis: sender.txt Zeile 2 (\"ARTE: ,abc,1,1\"): hinter dem ersten Komma stehen keine drei Zahlen "
            "SID,TSID,ONID; der Sender gilt mit SID 0, TSID 0, ONID 0.\n"
            "Hinweis: sender.txt Zeile 3 (\"Gross: ,70000,1101,1\"): eine Zahl liegt nicht zwischen 0 und 65535 und "
            "wird auf 16 Bit gek\xFCrzt: SID 4464, TSID 1101, ONID 1.\n"
            "Hinweis: sender.txt Zeile 4 (\"Null: ,0,1101,1\"): Service-ID 0; TVgenial-Dateien und XMLTV-Listen "
            "\xFC" "bergehen diesen Sender.\n"
            "Hinweis: sender.txt Zeile 5 (\"" + std::string(100, 'b') + "\x85\"): hinter dem ersten Komma stehen "
            "keine drei Zahlen SID,TSID,ONID; der Sender gilt mit SID 0, TSID 0, ONID 0.\n"
            "Hinweis: sender.txt Zeile 5 (\"" + std::string(100, 'b') + "\x85\"): 255 Bytes oder l\xE4nger; sie wird "
            "in St\xFC" "cken zu 255 Bytes als mehrere Zeilen gelesen.\n"
            "Hinweis: sender.txt Zeile 7: eine leere Zeile, hier endet das Lesen; 2 weitere Zeilen nicht gelesen.\n");

  // Quiet mode drops them.
  CaptureConsole quiet;
  quiet.set_quiet(true);
  show_sender_notes(report, quiet);
  EXPECT_EQ(quiet.err_text, "");
}

TEST(SenderNotes, AFullTableAndACommentOnTop) {
  ChannelTable comment_table;
  CaptureConsole console;
  // A comment has no comma, so it ends the reading at once and ARD is lost.
  show_sender_notes(comment_table.load_sender_text("# Meine Sender\nARD: ,28106,1101,1\n"), console);
  EXPECT_EQ(console.err_text,
            "Hinweis: sender.txt Zeile 1 (\"# Meine Sender\"): kein Komma, hier endet das Lesen; 1 weitere Zeile "
            "nicht gelesen.\n");

  std::string text;
  for (int i = 0; i < 2045; ++i) text += "S" + std::to_string(i) + ": ,1,2,3\n";
  ChannelTable full_table;
  CaptureConsole full;
  show_sender_notes(full_table.load_sender_text(text), full);
  EXPECT_EQ(full.err_text,
            "Hinweis: sender.txt Zeile 2044 (\"S2043: ,1,2,3\"): die Sendertabelle ist mit 2043 Sendern voll, hier "
            "endet das Lesen; 2 Zeilen ab hier nicht gelesen.\n");
}

}  // namespace
}  // namespace korvan
