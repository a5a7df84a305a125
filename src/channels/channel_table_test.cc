/*
 * Pins down how a channel table is filled, searched and reported on. Texts are loaded into fresh
 * tables, and the checks then look at the resulting rows, the lookups over them or the returned
 * report. Loading keeps the five keyword rows, so the first row of a text is row 5 and sizes are
 * the row count of the text plus 5. Odd input has fixed results too: missing commas, numbers
 * beyond 16 bits, lines cut into pieces and a full table.
 */
#include "channels/channel_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "channels/example_sender.h"

namespace korvan {
namespace {

// Row numbers are a row's identity, so inserting or moving a built-in row breaks these checks. ARD
// is row 32 because 5 keywords and 27 channels stand before it.
TEST(ChannelTable, BuiltinRows) {
  ChannelTable table;
  EXPECT_EQ(table.size(), 67);
  EXPECT_EQ(table.row(0).name, "Titel: ");
  EXPECT_EQ(table.row(32).name, "ARD: ");
  EXPECT_EQ(table.row(33).service_id, 28006);
  EXPECT_EQ(table.row(33).transport_stream_id, 1079);
  EXPECT_EQ(table.row(33).original_network_id, 1);
  EXPECT_EQ(table.row(66).name, "NBC: ");
  EXPECT_EQ(table.row(66).transport_stream_id, 12700);
}

// Users start their own "sender.txt" from the shipped example: loaded, it
// must give exactly the built-in channels.
TEST(ChannelTable, ExampleSenderFileHoldsTheBuiltinChannels) {
  ChannelTable builtin;
  ChannelTable loaded;
  // Loading drops the built-in channel rows before it reads the text, so the rows compared below
  // come from the example alone. They must match in order as well as in content.
  loaded.load_sender_text(testing::kExampleSenderText);
  // Must stop the test on a difference: row() does not check its number, and a shorter table would
  // be read past its end in the loop.
  ASSERT_EQ(loaded.size(), builtin.size());
  for (int r = kFirstChannelRow; r < builtin.size(); ++r) {
    EXPECT_EQ(loaded.row(r).name, builtin.row(r).name) << "row " << r;
    EXPECT_EQ(loaded.row(r).service_id, builtin.row(r).service_id) << builtin.row(r).name;
    EXPECT_EQ(loaded.row(r).transport_stream_id, builtin.row(r).transport_stream_id) << builtin.row(r).name;
    EXPECT_EQ(loaded.row(r).original_network_id, builtin.row(r).original_network_id) << builtin.row(r).name;
  }
}

// The whole name has to match, including the colon and the blank. That keeps "RTL: " (39) apart
// from "RTL2: " (40), and it is why "ZDF:" and "Titel:Nachtzug" find no row.
TEST(ChannelTable, ClassifiesLinesByPrefix) {
  ChannelTable table;
  struct {
    const char* line;
    int row;
  } cases[] = {
      {"Titel: Nachtzug", 0},        {"Darsteller: A, B", 4},    {"ARD: 13.10./20:15", 32},
      {"ard: 13.10./20:15", kNoRow}, {"RTL2: 05.10./20:15", 40}, {"RTL: 05.10./20:15", 39},
      {"Titel:Nachtzug", kNoRow},    {"Sat.1: x", 37},           {"ZDF:", kNoRow},
  };
  for (const auto& c : cases) EXPECT_EQ(table.line_key_row(c.line), c.row) << c.line;
}

TEST(ChannelTable, FindsChannelsIgnoringAsciiCase) {
  ChannelTable table;
  EXPECT_EQ(table.channel_row_by_name("ard: "), 32);
  EXPECT_EQ(table.channel_row_by_name("ARD: "), 32);
  // Keyword rows are left out of the name index, which starts at row 5, so a keyword is not found
  // as a channel.
  EXPECT_EQ(table.channel_row_by_name("Titel: "), kNoRow);
  // Names are compared whole, not by prefix: without ": " the name is a different one.
  EXPECT_EQ(table.channel_row_by_name("ARD"), kNoRow);
  EXPECT_EQ(table.channel_row_by_name("sat.1: "), 37);
}

TEST(ChannelTable, SenderFileReplacesChannelRows) {
  ChannelTable table;
  // The three lines become rows 5 to 7. In the last one the scan fails at "x", so the 2 behind it
  // is not read either and all three numbers stay 0.
  table.load_sender_text("ARD: ,28106,1101,1\r\nMein Sender: ,7,8,9\nkaputt: ,x,2\n");
  ASSERT_EQ(table.size(), 8);
  EXPECT_EQ(table.row(4).name, "Darsteller: ");
  EXPECT_EQ(table.row(5).name, "ARD: ");
  EXPECT_EQ(table.row(5).service_id, 28106);
  EXPECT_EQ(table.row(6).name, "Mein Sender: ");
  EXPECT_EQ(table.row(6).original_network_id, 9);
  // Unreadable numbers count as 0; reading stops at the first of them.
  EXPECT_EQ(table.row(7).service_id, 0);
  EXPECT_EQ(table.row(7).transport_stream_id, 0);
  // ZDF is a built-in channel but not in the text, so its row is gone after loading.
  EXPECT_EQ(table.line_key_row("ZDF: 1.1./1:1"), kNoRow);
  EXPECT_EQ(table.line_key_row("Mein Sender: 1.1./1:1"), 6);
}

TEST(ChannelTable, SenderFileEdgeCases) {
  ChannelTable empty;
  empty.load_sender_text("");
  // An empty text still removes the built-in channels; only the five keywords remain.
  EXPECT_EQ(empty.size(), 5);

  ChannelTable stops;
  // The line without a comma ends the reading, so B is not loaded and the size is 5 + 1.
  stops.load_sender_text("A: ,1,2,3\nno comma here\nB: ,4,5,6\n");
  EXPECT_EQ(stops.size(), 6);

  // Numbers as %hu reads them: a sign negates modulo 2^16, overflow saturates.
  ChannelTable wraps;
  // -1 becomes 65535 and 65537 becomes 1, since 16 bits are kept. The last number saturates first,
  // and its low 16 bits are then all ones, which gives 65535 again.
  wraps.load_sender_text("X: ,-1,65537,99999999999999999999999\n");
  EXPECT_EQ(wraps.row(5).service_id, 65535);
  EXPECT_EQ(wraps.row(5).transport_stream_id, 1);
  EXPECT_EQ(wraps.row(5).original_network_id, 65535);

  // A row with an empty name begins every line that no earlier row matches.
  ChannelTable catch_all;
  // The second line has nothing before its first comma, so row 6 gets an empty name. Such a row is
  // listed under every first byte, but in row order, so "ARD: " (5) and "Titel: " (0) still win.
  catch_all.load_sender_text("ARD: ,1,1,1\n,2,2,2\n");
  EXPECT_EQ(catch_all.line_key_row("ARD: x"), 5);
  EXPECT_EQ(catch_all.line_key_row("irgendwas"), 6);
  EXPECT_EQ(catch_all.line_key_row("Titel: x"), 0);

  // A line longer than 255 bytes arrives in pieces; each piece is a line.
  ChannelTable pieces;
  // The first piece is 250 letters plus ",1,2,", exactly 255 bytes, so its third number is missing
  // and stays 0. The second piece "34,5,6" is read as a row of its own, with "34" as its name and
  // 5 as its service id.
  pieces.load_sender_text(std::string(250, 'a') + ",1,2,34,5,6\n");
  ASSERT_EQ(pieces.size(), 7);
  EXPECT_EQ(pieces.row(5).name, std::string(250, 'a'));
  EXPECT_EQ(pieces.row(5).transport_stream_id, 2);
  EXPECT_EQ(pieces.row(5).original_network_id, 0);
  EXPECT_EQ(pieces.row(6).name, "34");
  EXPECT_EQ(pieces.row(6).service_id, 5);
}

TEST(ChannelTable, XmltvIdsBehindTheNetworkId) {
  // Long enough to push its line over the piece size: 21 bytes stand before the tail, so the first
  // piece keeps 234 of its 260 letters as an id. The other 26 become the name of the next row.
  const std::string long_tail(260, 'x');
  ChannelTable table;
  table.load_sender_text(std::string("ZDF: ,28006,1079,1,zdf.de,ZDF.de\r\n"
                                     "ARD: ,28106,1101,1\n"
                                     "3sat: ,28007,1079,1, , 3sat.de \n") +
                         "Lang: ,1,2,3,lang.de," + long_tail + ",zweiter.de\n" +  // two rows: pieces of 255 bytes
                         "Pro7: ,898,1,1,,pro7.de");
  // One list per row, in order. Ids are kept as written, so both spellings of zdf.de stay; blank
  // and empty fields are dropped. The fifth list is empty because the second piece of the long
  // line has only one comma, while ids start behind the fourth.
  const std::vector<std::vector<std::string>> expected = {
      {"zdf.de", "ZDF.de"}, {}, {"3sat.de"}, {"lang.de", long_tail.substr(0, 255 - 21)}, {}, {"pro7.de"}};
  ASSERT_EQ(table.size(), kFirstChannelRow + static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table.row(kFirstChannelRow + static_cast<int>(i)).xmltv_ids, expected[i]) << i;
  }
  EXPECT_EQ(table.row(kFirstChannelRow + 5).service_id, 898);
}

TEST(ChannelTable, SenderFileHoldsAtMost2048Rows) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "S" + std::to_string(i) + ": ,1,2,3\n";
  ChannelTable table;
  const SenderTextReport report = table.load_sender_text(text);
  EXPECT_EQ(table.size(), kMaxTableRows);
  // The keywords count towards the 2048 rows, which leaves room for 2043 channels, S0 to S2042.
  EXPECT_EQ(table.row(kMaxTableRows - 1).name, "S2042: ");
  ASSERT_TRUE(report.stop.has_value());
  EXPECT_TRUE(report.stop->table_full);
  EXPECT_EQ(report.stop->line, 2044);
  EXPECT_EQ(report.stop->text, "S2043: ,1,2,3");
  // With a full table the line at which reading stopped counts as unread too: 3000 lines less the
  // 2043 that were read gives 957.
  EXPECT_EQ(report.stop->lines_not_read, 3000 - 2043);
}
// What the reading tells its user: the rows read stay as they are; notes
// name the lines whose rows are not what they say, and where the reading
// stopped while rows follow.
TEST(ChannelTable, SenderTextReportNamesLines) {
  using F = SenderLineFault;
  struct Note {
    int line;
    F fault;
    bool operator==(const Note&) const = default;
  };
  // Leaves out table_full, which is checked separately after the comparison.
  struct Stop {
    int line;
    std::string text;
    int not_read;
    bool operator==(const Stop&) const = default;
  };
  struct Case {
    const char* what;
    std::string text;
    std::vector<Note> notes;
    std::optional<Stop> stop;
  };
  const Case cases[] = {
      {"well-formed, CRLF, XMLTV ids, no line end at the end",
       "ARD: ,28106,1101,1,ard.de\r\nZDF: ,28006,1079,1,zdf.de,ZDF.de\r\n3sat: ,28007,1079,1", {}, std::nullopt},
      {"blank lines at the end are no rows left out", "ARD: ,28106,1101,1\n\n \r\n\n", {}, std::nullopt},
      {"a last line without a comma that nothing follows", "ARD: ,28106,1101,1\nEnde\n", {}, std::nullopt},
      {"a comment on top", "# Meine Sender\nARD: ,28106,1101,1\n\nZDF: ,28006,1079,1\n", {},
       Stop{1, "# Meine Sender", 2}},
      {"a blank line in the middle", "ARD: ,28106,1101,1\r\n\r\nZDF: ,28006,1079,1\r\n3sat: ,28007,1079,1\r\n", {},
       Stop{2, "", 2}},
      {"numbers that do not read",
       "3sat: 28007,1079,1\nARTE: ,abc,1,1\nX: ,1,2\nY: ,1,2,3\nZ:,\n",
       {{1, F::numbers_unread}, {2, F::numbers_unread}, {3, F::numbers_unread}, {5, F::numbers_unread}},
       std::nullopt},
      {"numbers that 16 bits cut", "A: ,70000,1,1\nB: ,1,-1,1\nC: ,1,1,99999999999999999999999\nD: ,65535,0,65535\n",
       {{1, F::number_cut}, {2, F::number_cut}, {3, F::number_cut}}, std::nullopt},
      {"service id 0", "A: ,0,1,1\nB: ,65536,1,1\n", {{1, F::service_id_zero}, {2, F::number_cut}}, std::nullopt},
      {"lines of 255 bytes or more", "Lang: ,1,2,3,lang.de," + std::string(250, 'x') + ",zweiter.de\nB: ,4,5,6\n" +
                                          std::string(254, 'b') + ",1,2,3\n",
       {{1, F::over_long}, {3, F::numbers_unread}, {3, F::over_long}}, std::nullopt},
      // 254 bytes and CR: the line feed alone is the second piece and has no comma.
      {"CRLF behind 254 bytes", "B: ,4,5,6\r\n" + std::string(248, 'c') + ",1,2,3\r\nD: ,1,1,1\r\n",
       {{2, F::over_long}}, Stop{2, std::string(100, 'c') + "\x85", 1}},
  };
  for (const Case& c : cases) {
    ChannelTable table;
    const SenderTextReport report = table.load_sender_text(c.text);
    std::vector<Note> notes;
    for (const SenderLineNote& n : report.notes) notes.push_back({n.line, n.fault});
    EXPECT_EQ(notes.size(), c.notes.size()) << c.what;
    EXPECT_TRUE(notes == c.notes) << c.what;
    // Has to end the test on a mismatch, because the block below dereferences both optionals.
    ASSERT_EQ(report.stop.has_value(), c.stop.has_value()) << c.what;
    if (c.stop) {
      EXPECT_TRUE((Stop{report.stop->line, report.stop->text, report.stop->lines_not_read} == *c.stop)) << c.what;
      // The texts are far too short to fill the table, so a stop here can only come from a line
      // without a comma.
      EXPECT_FALSE(report.stop->table_full) << c.what;
    }
  }

  // The note carries the row as read, for the message to show.
  ChannelTable table;
  const SenderTextReport cut = table.load_sender_text("A: ,1,1,1\nB: ,70000,1,1\r\n");
  ASSERT_EQ(cut.notes.size(), 1u);
  EXPECT_EQ(cut.notes[0].text, "B: ,70000,1,1");
  // The kept value is 4464, the low 16 bits of 70000.
  EXPECT_EQ(cut.notes[0].row.service_id, 70000 - 65536);
  EXPECT_EQ(cut.notes[0].row.name, "B: ");
}

// Complements the row comparison above: equal rows alone would not show a stop at a comma-less
// line behind the last channel.
TEST(ChannelTable, ExampleSenderFileGivesNoNotes) {
  ChannelTable table;
  const SenderTextReport report = table.load_sender_text(testing::kExampleSenderText);
  EXPECT_TRUE(report.notes.empty());
  EXPECT_FALSE(report.stop.has_value());
}


}  // namespace
}  // namespace korvan
