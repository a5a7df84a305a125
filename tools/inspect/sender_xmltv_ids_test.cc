/*
 * Loads one text through both first_xmltv_ids_by_row and ChannelTable and checks that their row
 * numbers agree, including after an overlong line.
 */
#include "inspect/sender_xmltv_ids.h"

#include <gtest/gtest.h>

#include "channels/channel_table.h"

namespace korvan::inspect {
namespace {

TEST(InspectSenderXmltvIds, FirstIdOfEveryRowInTableOrder) {
  // The "Lang" line has 293 bytes: one piece of 255 and one of 38, which still holds a comma and
  // so counts as a row.
  const std::string long_tail(260, 'x');
  const std::string text =
      std::string(
          "ZDF: ,28006,1079,1,zdf.de,ZDF.de\r\n"
          "ARD: ,28106,1101,1\n"
          "3sat: ,28007,1079,1, , 3sat.de \n") +
      "Lang: ,1,2,3,lang.de," + long_tail + ",zweiter.de\n" +  // two rows: pieces of 255 bytes
      "Pro7: ,898,1,1,,pro7.de";
  const std::vector<std::string> ids = first_xmltv_ids_by_row(text);
  ChannelTable table;
  table.load_sender_text(text);
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(table.size()));
  EXPECT_EQ(ids[kFirstChannelRow], "zdf.de");
  EXPECT_EQ(ids[kFirstChannelRow + 1], "");
  EXPECT_EQ(ids[kFirstChannelRow + 2], "3sat.de");
  EXPECT_EQ(ids[kFirstChannelRow + 3], "lang.de");
  EXPECT_EQ(ids[kFirstChannelRow + 4], "");  // the rest of the long line: too few fields
  EXPECT_EQ(ids[kFirstChannelRow + 5], "pro7.de");
  // Shows that the table too counts two rows for the long line.
  EXPECT_EQ(table.row(kFirstChannelRow + 5).service_id, 898);
}

}  // namespace
}  // namespace korvan::inspect
