/*
 * Generates listings in memory and checks their text by searching for literal markup, with no XML
 * parser. A helper collects the pieces the generator writes into one string, and the single test
 * reads both that string and the returned statistics, so the counts and the text must agree.
 */
#include "xmltv_listing.h"

#include <gtest/gtest.h>

#include <string>

namespace korvan::bench {
namespace {

std::string listing(const XmltvListingOptions& options, XmltvListingStats* stats = nullptr) {
  std::string text;
  // The pieces are appended in the order they arrive, so the text's size can be held against the
  // byte count in the result.
  const XmltvListingStats result =
      generate_xmltv_listing(options, ChannelTable(), [&](std::string_view piece) { text += piece; });
  if (stats != nullptr) *stats = result;
  return text;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(XmltvListing, ChannelsProgrammesBackToBackOverWholeDays) {
  const XmltvListingOptions options{7, CivilDate{2003, 10, 13}, 2, 3};
  // The table has 59 services; the rest are channels it does not know.
  XmltvListingStats many;
  // With 59 services known, 70 channels leave 11 unknown ones, so the last is "Sender 11".
  const std::string wide = listing({7, CivilDate{2003, 10, 13}, 1, 70}, &many);
  EXPECT_EQ(many.channels, 70);
  EXPECT_NE(wide.find("<channel id=\"sender11.de\">\n    <display-name lang=\"de\">Sender 11</display-name>"),
            std::string::npos);
  XmltvListingStats stats;
  const std::string text = listing(options, &stats);
  EXPECT_EQ(stats.bytes, static_cast<long>(text.size()));
  EXPECT_EQ(stats.channels, 3);
  EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << text.substr(0, 200);
  EXPECT_TRUE(text.ends_with("  </programme>\n</tv>\n"));
  EXPECT_EQ(count(text, "  <channel id=\""), 3u);
  EXPECT_NE(text.find("<channel id=\"premiere1.de\">\n    <display-name lang=\"de\">PREMIERE 1</display-name>"),
            std::string::npos);
  EXPECT_EQ(count(text, "  <programme start="), static_cast<std::size_t>(stats.programmes));
  EXPECT_EQ(count(text, "<desc lang=\"de\">"), static_cast<std::size_t>(stats.programmes));

  // Each programme starts where the one before it on its channel stopped,
  // and each channel runs past the end of the second day.
  std::string last_stop, last_channel;
  for (std::size_t at = text.find("<programme start=\""); at != std::string::npos;
       at = text.find("<programme start=\"", at + 1)) {
    // The stamps are cut out by position: the searched text is 18 characters long, a stamp such as
    // "20031013000000 +0000" is 20, and the 8 characters of `" stop="` put the second stamp at 18
    // + 20 + 8 = 46. A change to the attribute order or spacing breaks these offsets.
    const std::string start = text.substr(at + 18, 20);
    const std::string stop = text.substr(at + 46, 20);
    const std::size_t channel_at = text.find("channel=\"", at) + 9;
    const std::string channel = text.substr(channel_at, text.find('"', channel_at) - channel_at);
    if (channel == last_channel) {
      EXPECT_EQ(start, last_stop) << channel;
    } else if (!last_channel.empty()) {
      // Two days from 13 October end at 00:00 on the 15th. Comparing as strings follows time
      // because the stamps have a fixed width, run from year to second and share one offset.
      EXPECT_GE(last_stop, std::string("20031015000000 +0000")) << last_channel;
    }
    EXPECT_LT(start, stop);
    last_stop = stop;
    last_channel = channel;
  }
  EXPECT_EQ(listing(options), text);  // the seed fixes every byte
}

}  // namespace
}  // namespace korvan::bench
