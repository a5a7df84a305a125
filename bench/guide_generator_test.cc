/*
 * Runs the generator in memory and checks the guide text against the figures it reports and
 * against the converter's own keyword table. Guides are built from a fixed seed, collected into
 * one string and, where the layout matters, split into lines that are walked block by block. Other
 * tests compare whole texts for the prefix rule, fill the image to its capacity and probe which
 * date spans are accepted.
 */
#include "guide_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/channel_table.h"

namespace korvan::bench {
namespace {

struct Generated {
  std::string text;
  GuideStats stats;
};

// The ChannelTable temporary lives until the full call expression ends, so its reference is valid
// for the whole generation but not after it.
Generated generate(const GuideOptions& options) {
  Generated result;
  result.stats = generate_guide(options, ChannelTable(),
                                [&](std::string_view bytes) { result.text.append(bytes); });
  return result;
}

// Passing 0 for `programmes` leaves that limit off, so the caller then has to set `fill` or
// another limit.
GuideOptions options_for(GuideFormat format, long programmes) {
  GuideOptions options;
  options.format = format;
  options.seed = 7;
  // 13 October 2003 was a Monday, which the first TVgenial date header has to show.
  options.start = CivilDate{2003, 10, 13};
  options.programmes = programmes;
  return options;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    // EXPECT_NE records the failure but does not leave the function, so this break ends the loop
    // when the last line is unterminated. That remainder is not returned.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(GuideGenerator, SameSeedSameBytesAndShorterGuidesArePrefixes) {
  for (const GuideFormat format : {GuideFormat::kMovieguide, GuideFormat::kTvgenial}) {
    const Generated longer = generate(options_for(format, 400));
    const Generated again = generate(options_for(format, 400));
    const Generated shorter = generate(options_for(format, 50));
    EXPECT_EQ(longer.text, again.text);
    EXPECT_EQ(longer.stats.programmes, 400);
    EXPECT_EQ(shorter.stats.programmes, 50);
    // This also rules out closing text after the last programme, because a trailer in the shorter
    // guide would differ from the longer one at that place.
    EXPECT_EQ(longer.text.compare(0, shorter.text.size(), shorter.text), 0);
    EXPECT_EQ(longer.stats.bytes, static_cast<long>(longer.text.size()));

    GuideOptions other_seed = options_for(format, 400);
    other_seed.seed = 8;
    EXPECT_NE(generate(other_seed).text, longer.text);
  }
}

// Every block: title, episode with genre and length, country, formats,
// perhaps a director, channel lines, cast, one description line, a blank.
TEST(GuideGenerator, MovieguideBlocksHaveTheKeywordLinesInOrder) {
  const ChannelTable table;
  const Generated guide = generate(options_for(GuideFormat::kMovieguide, 300));
  const std::vector<std::string> lines = lines_of(guide.text);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(table.line_key_row(lines[0]), kNoRow);
  long blocks = 0;
  long with_length = 0;
  // Two lines come before the first block. The smallest block has eight lines: with i = 2 and no
  // director, the channel line is 6, the cast 7, the description 8 and the blank 9, so the next
  // block starts at 10.
  for (size_t i = 2; i < lines.size();) {
    ASSERT_EQ(table.line_key_row(lines[i]), kTitleRow) << lines[i];
    ASSERT_EQ(table.line_key_row(lines[i + 1]), kEpisodeRow) << lines[i + 1];
    if (lines[i + 1].find(" - Genre: ") != std::string::npos &&
        lines[i + 1].find(" - L\xE4nge: ") != std::string::npos) {
      ++with_length;
    }
    EXPECT_EQ(table.line_key_row(lines[i + 2]), kCountryRow);
    EXPECT_EQ(table.line_key_row(lines[i + 3]), kFormatRow);
    size_t j = i + 4;
    if (lines[j].rfind("Regie: ", 0) == 0) ++j;
    int channel_lines = 0;
    // Channel rows start at kFirstChannelRow, so the cast line, whose row must lie below that,
    // ends the loop.
    while (table.line_key_row(lines[j]) >= kFirstChannelRow) {
      EXPECT_LT(lines[j].size(), 32766u);
      ++channel_lines;
      ++j;
    }
    EXPECT_GE(channel_lines, 1);
    EXPECT_LE(channel_lines, 2);
    ASSERT_EQ(table.line_key_row(lines[j]), kCastRow) << lines[j];
    EXPECT_FALSE(lines[j + 1].empty());
    EXPECT_LE(lines[j + 1].size(), 2000u);
    EXPECT_EQ(lines[j + 2], "");
    i = j + 3;
    ++blocks;
  }
  EXPECT_EQ(blocks, 300);
  EXPECT_GE(with_length, 290);
  EXPECT_GT(guide.stats.repeats, 50);
}

TEST(GuideGenerator, TvgenialListsDaysOfProgrammeLinesWithDescriptions) {
  const ChannelTable table;
  const Generated guide = generate(options_for(GuideFormat::kTvgenial, 3000));
  const std::vector<std::string> lines = lines_of(guide.text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("TVgenial ", 0), 0u);
  EXPECT_EQ(lines[1], "Montag 13.10.");
  long programmes = 0;
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find('\t') == std::string::npos) {
      // Description lines are skipped together with their programme line, so a line without a tab
      // can only be a date header here.
      EXPECT_EQ(line.back(), '.') << line;  // a date header
      continue;
    }
    // "HH:MM - HH:MM", TAB, a known channel, TAB, perhaps a column, TAB, title.
    ASSERT_GT(line.size(), 14u);
    // In "20:15 - 21:45" the colons are at 2 and 10 and the spaced dash at 5 to 7. The 13
    // characters put the first tab at 13 and the channel name at 14.
    EXPECT_EQ(line.substr(2, 1) + line.substr(5, 3) + line.substr(10, 1), ": - :") << line;
    const size_t channel_end = line.find('\t', 14);
    ASSERT_NE(channel_end, std::string::npos) << line;
    EXPECT_GE(table.channel_row_by_name(line.substr(14, channel_end - 14) + ": "), kFirstChannelRow);
    ASSERT_LT(i + 1, lines.size());
    EXPECT_FALSE(lines[i + 1].empty());
    ++i;  // the description line
    ++programmes;
  }
  EXPECT_EQ(programmes, 3000);
  EXPECT_EQ(guide.stats.events, 3000);
  EXPECT_GE(guide.stats.days_listed, 1);
}

TEST(GuideGenerator, FillEndsWithTheRefusedProgrammeOrGoesBeyondIt) {
  GuideOptions options = options_for(GuideFormat::kMovieguide, 0);
  options.fill = true;
  const Generated filled = generate(options);
  EXPECT_GT(filled.stats.refused_programme, 0);
  EXPECT_EQ(filled.stats.programmes, filled.stats.refused_programme);
  EXPECT_GT(filled.stats.events, 50000);
  // The rule measures what is stored before a programme, so the last one
  // admitted may reach a little past the capacity.
  EXPECT_GT(filled.stats.index_size + filled.stats.title_pool_length, TITLE_INDEX_CAPACITY * 95 / 100);

  options.beyond = 10;
  const Generated beyond = generate(options);
  EXPECT_EQ(beyond.stats.programmes, filled.stats.programmes + 10);
  // The programmes beyond the refused one lengthen the text but must not add events.
  EXPECT_EQ(beyond.stats.events, filled.stats.events);
  EXPECT_EQ(beyond.text.compare(0, filled.text.size(), filled.text), 0);
}

TEST(GuideGenerator, RejectsSpansTheConverterCannotDate) {
  GuideOptions options = options_for(GuideFormat::kMovieguide, 10);
  EXPECT_EQ(check_guide_options(options), "");
  options.start = CivilDate{2003, 12, 5};
  options.days = 58;  // to 31 January
  // 5 to 31 December is 27 days and January adds 31, which makes 58.
  EXPECT_EQ(check_guide_options(options), "");
  options.days = 59;  // 1 February is read as before today
  EXPECT_NE(check_guide_options(options), "");
  options.start = CivilDate{2003, 11, 20};
  // 20 to 30 November is 11 days and December brings the sum to 42, so 45 days reach 3 January.
  options.days = 45;  // January after a start in November
  EXPECT_NE(check_guide_options(options), "");
  // This span ends on 20 December, so the refusal below comes from the missing limit and not from
  // the dates.
  options.days = 31;
  options.programmes = 0;
  EXPECT_NE(check_guide_options(options), "");  // no limit
}

}  // namespace
}  // namespace korvan::bench
