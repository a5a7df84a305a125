#include "channels/channel_table.h"

#include <gtest/gtest.h>

#include "channels/example_sender.h"

namespace korvan {
namespace {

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
  loaded.load_sender_text(testing::kExampleSenderText);
  ASSERT_EQ(loaded.size(), builtin.size());
  for (int r = kFirstChannelRow; r < builtin.size(); ++r) {
    EXPECT_EQ(loaded.row(r).name, builtin.row(r).name) << "row " << r;
    EXPECT_EQ(loaded.row(r).service_id, builtin.row(r).service_id) << builtin.row(r).name;
    EXPECT_EQ(loaded.row(r).transport_stream_id, builtin.row(r).transport_stream_id) << builtin.row(r).name;
    EXPECT_EQ(loaded.row(r).original_network_id, builtin.row(r).original_network_id) << builtin.row(r).name;
  }
}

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
  EXPECT_EQ(table.channel_row_by_name("Titel: "), kNoRow);
  EXPECT_EQ(table.channel_row_by_name("ARD"), kNoRow);
  EXPECT_EQ(table.channel_row_by_name("sat.1: "), 37);
}

TEST(ChannelTable, SenderFileReplacesChannelRows) {
  ChannelTable table;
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
  EXPECT_EQ(table.line_key_row("ZDF: 1.1./1:1"), kNoRow);
  EXPECT_EQ(table.line_key_row("Mein Sender: 1.1./1:1"), 6);
}

TEST(ChannelTable, SenderFileEdgeCases) {
  ChannelTable empty;
  empty.load_sender_text("");
  EXPECT_EQ(empty.size(), 5);

  ChannelTable stops;
  stops.load_sender_text("A: ,1,2,3\nno comma here\nB: ,4,5,6\n");
  EXPECT_EQ(stops.size(), 6);

  // Numbers as %hu reads them: a sign negates modulo 2^16, overflow saturates.
  ChannelTable wraps;
  wraps.load_sender_text("X: ,-1,65537,99999999999999999999999\n");
  EXPECT_EQ(wraps.row(5).service_id, 65535);
  EXPECT_EQ(wraps.row(5).transport_stream_id, 1);
  EXPECT_EQ(wraps.row(5).original_network_id, 65535);

  // A row with an empty name begins every line that no earlier row matches.
  ChannelTable catch_all;
  catch_all.load_sender_text("ARD: ,1,1,1\n,2,2,2\n");
  EXPECT_EQ(catch_all.line_key_row("ARD: x"), 5);
  EXPECT_EQ(catch_all.line_key_row("irgendwas"), 6);
  EXPECT_EQ(catch_all.line_key_row("Titel: x"), 0);

  // A line longer than 255 bytes arrives in pieces; each piece is a line.
  ChannelTable pieces;
  pieces.load_sender_text(std::string(250, 'a') + ",1,2,34,5,6\n");
  ASSERT_EQ(pieces.size(), 7);
  EXPECT_EQ(pieces.row(5).name, std::string(250, 'a'));
  EXPECT_EQ(pieces.row(5).transport_stream_id, 2);
  EXPECT_EQ(pieces.row(5).original_network_id, 0);
  EXPECT_EQ(pieces.row(6).name, "34");
  EXPECT_EQ(pieces.row(6).service_id, 5);
}

TEST(ChannelTable, XmltvIdsBehindTheNetworkId) {
  const std::string long_tail(260, 'x');
  ChannelTable table;
  table.load_sender_text(std::string("ZDF: ,28006,1079,1,zdf.de,ZDF.de\r\n"
                                     "ARD: ,28106,1101,1\n"
                                     "3sat: ,28007,1079,1, , 3sat.de \n") +
                         "Lang: ,1,2,3,lang.de," + long_tail + ",zweiter.de\n" +  // two rows: pieces of 255 bytes
                         "Pro7: ,898,1,1,,pro7.de");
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
  table.load_sender_text(text);
  EXPECT_EQ(table.size(), kMaxTableRows);
  EXPECT_EQ(table.row(kMaxTableRows - 1).name, "S2042: ");
}

}  // namespace
}  // namespace korvan
