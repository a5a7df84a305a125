// What the listing reader keeps is bounded: elements nested deeper than
// any listing are refused where they begin, and the texts it collects are
// cut to what their use needs.
#include "guide/xmltv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvan {
namespace {

// Keeps copies of what the reader hands over, so that the tests can look at them after read_xmltv
// has returned.
class Kept final : public XmltvHandler {
 public:
  void channel(const XmltvChannel& channel) override { channels.push_back(channel); }
  XmltvParts parts_needed(const XmltvProgramme&) override { return XmltvParts::all; }
  void programme(const XmltvProgramme& programme) override {
    programme_channels.push_back(programme.channel);
    starts.push_back(programme.start);
  }
  std::vector<XmltvChannel> channels;
  std::vector<std::string> programme_channels;
  std::vector<std::string> starts;
};

std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(XmltvReader, ElementsNestedDeeperThanAnyListingAreRefusedWhereTheyBegin) {
  struct Case {
    int levels;  // the root counts as one
    bool refused;
  };
  for (const Case c : {Case{kMaxListingDepth, false}, Case{kMaxListingDepth + 1, true}, Case{100000, true}}) {
    // The root takes one level, so a listing of kMaxListingDepth levels nests one <a> fewer than
    // that and must still be read.
    const std::size_t inner = static_cast<std::size_t>(c.levels - 1);
    const std::string listing = "<tv>\n" + repeated("<a>", inner) + repeated("</a>", inner) + "</tv>\n";
    MemorySource input(listing);
    Kept kept;
    XmltvError error;
    EXPECT_EQ(read_xmltv(input, kept, &error), !c.refused) << c.levels;
    if (!c.refused) continue;
    EXPECT_EQ(error.reason, kXmltvTooDeep);
    EXPECT_EQ(error.line, 2u);
    // The element that opens the level beyond the limit.
    EXPECT_EQ(error.column, static_cast<unsigned long>(3 * (kMaxListingDepth - 1) + 1)) << c.levels;
  }
  // Ties the message text to the constant: changing the limit without the text fails here.
  EXPECT_NE(kXmltvTooDeep.find(std::to_string(kMaxListingDepth)), std::string_view::npos);
}

TEST(XmltvReader, CollectedTextsAreBounded) {
  const std::string huge_id(5 * 1024 * 1024, 'i');
  const std::string listing = "<tv><channel id=\"" + huge_id + "\">" +
                              repeated("<display-name>Name</display-name>", 1000) + "</channel>" +
                              "<programme channel=\"" + huge_id + "\" start=\"" + repeated("2003", 1000) +
                              "\"><title>T</title></programme></tv>";
  MemorySource input(listing);
  Kept kept;
  XmltvError error;
  ASSERT_TRUE(read_xmltv(input, kept, &error)) << error.reason;
  ASSERT_EQ(kept.channels.size(), 1u);
  EXPECT_EQ(kept.channels[0].id, huge_id.substr(0, kMaxChannelIdBytes));
  EXPECT_EQ(kept.channels[0].display_names.size(), 32u);
  // programme() fills both lists together, so this size also guards starts[0] below.
  ASSERT_EQ(kept.programme_channels.size(), 1u);
  // Both ids must be cut at the same length, or a programme with an overlong id would no longer
  // match its channel.
  EXPECT_EQ(kept.programme_channels[0], kept.channels[0].id);
  // Of the 4000 characters given, the first 64 are kept.
  EXPECT_EQ(kept.starts[0], repeated("2003", 16));
}

}  // namespace
}  // namespace korvan
