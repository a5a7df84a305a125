// The rows written for "sender.txt" read back exactly as they were meant:
// names unique without regard to case, lines short enough, ids intact.
#include "channels_tool/sender_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace korvan::channels {
namespace {

TEST(SenderRows, EveryRowReadsBackAsWritten) {
  SenderRows rows;
  const std::string long_name(400, 'N');
  const std::string long_id = "sender." + std::string(200, 'x') + ".de";
  ASSERT_TRUE(rows.add_mapped(row_name_base({"Das Erste"}, "DasErste.de"), {28106, 1101, 1}, "DasErste.de"));
  ASSERT_TRUE(rows.add_mapped(row_name_base({"das erste"}, "ard.de"), {10301, 1019, 1}, "ard.de"));
  ASSERT_TRUE(rows.add_mapped(row_name_base({"Das Erste"}, "ardhd.de"), {10302, 1019, 1}, "ardhd.de"));
  ASSERT_TRUE(rows.add_mapped(row_name_base({"Sport, Spiel"}, "sport.de"), {1, 2, 3}, "sport.de"));
  ASSERT_TRUE(rows.add_mapped(row_name_base({std::string("A\0B\nC\x1A", 6)}, "ctl.de"), {1, 2, 4}, "ctl.de"));
  ASSERT_TRUE(rows.add_mapped(row_name_base({}, "ohne.name.de"), {4, 5, 6}, "ohne.name.de"));
  ASSERT_TRUE(rows.add_mapped(row_name_base({long_name}, "lang.de"), {65535, 65535, 65534}, "lang.de"));
  ASSERT_TRUE(rows.add_mapped(row_name_base({long_name}, long_id), {7, 8, 9}, long_id));
  // Ids the reading would split, trim or turn into other bytes.
  for (const std::string& id : std::vector<std::string>{"a,b", " lead", "trail ", "zdf.d\xC3\xA9", "", std::string(250, 'i')}) {
    EXPECT_FALSE(rows.add_mapped("Name", {1, 1, 1}, id)) << id;
  }
  // The built-in rows of services not given; "ZDF: " keeps its place
  // while ARD's service came from the map.
  EXPECT_TRUE(rows.add_builtin({{28106, 1101, 1}}).empty());

  const std::string text = rows.text();
  ChannelTable table;
  table.load_sender_text(text);
  ASSERT_EQ(table.size() - kFirstChannelRow, rows.size());
  struct Expected {
    std::string name;
    std::uint16_t sid, tsid, onid;
    std::string id;
  };
  const Expected expected[] = {
      {"Das Erste: ", 28106, 1101, 1, "DasErste.de"}, {"das erste (2): ", 10301, 1019, 1, "ard.de"},
      {"Das Erste (3): ", 10302, 1019, 1, "ardhd.de"}, {"Sport  Spiel: ", 1, 2, 3, "sport.de"},
      {"A B C: ", 1, 2, 4, "ctl.de"},                  {"ohne.name.de: ", 4, 5, 6, "ohne.name.de"},
  };
  for (int i = 0; i < 6; ++i) {
    const ChannelEntry& row = table.row(kFirstChannelRow + i);
    EXPECT_EQ(row.name, expected[i].name);
    EXPECT_EQ(row.service_id, expected[i].sid);
    EXPECT_EQ(row.transport_stream_id, expected[i].tsid);
    EXPECT_EQ(row.original_network_id, expected[i].onid);
    ASSERT_EQ(row.xmltv_ids.size(), 1u);
    EXPECT_EQ(row.xmltv_ids[0], expected[i].id);
    EXPECT_EQ(table.channel_row_by_xmltv_id(expected[i].id), kFirstChannelRow + i);
  }
  const ChannelEntry& cut = table.row(kFirstChannelRow + 6);
  EXPECT_EQ(cut.original_network_id, 65534);
  EXPECT_EQ(cut.xmltv_ids, std::vector<std::string>{"lang.de"});
  EXPECT_EQ(table.row(kFirstChannelRow + 7).xmltv_ids, std::vector<std::string>{long_id});
  EXPECT_EQ(table.row(kFirstChannelRow + 7).service_id, 7);
  // Every line below 255 bytes with its CR LF.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end + 2 - start, kMaxSenderLine);
    start = end + 2;
  }
  // ARD's built-in row is left out, the other built-in rows follow.
  EXPECT_EQ(table.channel_row_by_name("ARD: "), kNoRow);
  const int zdf = table.channel_row_by_name("zdf: ");
  ASSERT_NE(zdf, kNoRow);
  EXPECT_EQ(table.row(zdf).service_id, 28006);
  EXPECT_EQ(rows.size(), 8 + 62 - 1);
}

TEST(SenderRows, BuiltInRowsWhoseNameIsTakenAreLeftOut) {
  SenderRows rows;
  ASSERT_TRUE(rows.add_mapped("zdf", {11110, 1011, 1}, "zdf.de"));
  EXPECT_EQ(rows.add_builtin({}), std::vector<std::string>{"ZDF: "});
  ChannelTable table;
  table.load_sender_text(rows.text());
  EXPECT_EQ(table.row(table.channel_row_by_name("ZDF: ")).service_id, 11110);
}

}  // namespace
}  // namespace korvan::channels
