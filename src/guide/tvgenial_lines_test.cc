/*
 * Feeds single lines and descriptions to the TVgenial parser and checks the header date, the
 * programme draft and the split of subtitle and rest. Most tests start from a fresh state; one
 * keeps a single state over several lines, because the parser remembers its last channel look-up
 * there. Drafts and programmes are often filled with old values first, so that a field the parser
 * forgets to reset shows up.
 */
#include "guide/tvgenial_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace korvan {
namespace {

// Two numbers read are enough, so "Montag 13.10" passes without its last dot. Blanks before a
// number are skipped, but a blank before the dot ends the match: "14.  10." is accepted and "14 .
// 10." is not.
TEST(TvgenialHeader, AcceptsWeekdayAndDate) {
  struct {
    const char* line;
    bool accepted;
    int day, month;
  } cases[] = {
      {"Montag 13.10.", true, 13, 10},     {"Sonnabend 18.10.", true, 18, 10},
      {"Samstag 18.10.", true, 18, 10},    {"Sonntag 1.1. und mehr", true, 1, 1},
      {"Montag 13.10", true, 13, 10},      {"samstag 18.10.", false, 0, 0},
      {"Montag 32.10.", false, 0, 0},      {"Montag 0.10.", false, 0, 0},
      {"Montag 13.13.", false, 0, 0},      {"Montag 13", false, 0, 0},
      {"Montag13.10.", false, 0, 0},       {"Dienstag  14 . 10.", false, 0, 0},
      {"Dienstag  14.  10.", true, 14, 10},
  };
  for (const auto& c : cases) {
    TvgenialState state;
    state.header_day = 0;
    EXPECT_EQ(parse_date_header(c.line, state), c.accepted) << c.line;
    // A refused line must leave the date of the state as it was, here 0 and 0.
    EXPECT_EQ(state.header_day, c.day) << c.line;
    EXPECT_EQ(state.header_month, c.month) << c.line;
  }
}

struct LineResult {
  bool accepted = false;
  std::string title;
  int hours = 0, minutes = 0, row = 0;
  std::int16_t flags = 0;
};

// Parses one line with a new state. The old title and flags must be gone afterwards even when the
// line is refused, since the handler clears the draft before it splits the line. The row is
// reported as 0 for a refused line, as the draft's row then means nothing.
LineResult handle(const std::string& line, const ChannelTable& table = ChannelTable()) {
  TvgenialState state;
  ProgrammeDraft draft;
  draft.programme.title = "vorher";
  draft.block_flags = kSeenTitle | kSeenChannel;
  LineResult r;
  r.accepted = handle_tvgenial_line(line, table, state, draft);
  r.title = draft.programme.title;
  r.hours = draft.programme.duration_hours;
  r.minutes = draft.programme.duration_minutes;
  r.row = r.accepted ? draft.channel_row : 0;
  r.flags = draft.block_flags;
  return r;
}

// Expected lengths are BCD bytes: 20:15 to 22:00 is 105 minutes, 1 hour 45, so 0x01 and 0x45. An
// end before the start counts as the next day: 23:30 to 01:00 gives -1350 + 1440 = 90 minutes.
TEST(TvgenialProgrammeLine, ColumnsTitlesAndDurations) {
  struct {
    std::string line;
    bool accepted;
    std::string title;
    int hours, minutes, row;
  } cases[] = {
      {"20:15 - 22:00\tARD\tSpielfilm\tDer Pate", true, "Der Pate", 0x01, 0x45, 32},
      {"20:15 - 22:00\tARD\tDer Pate", true, "Der Pate", 0x01, 0x45, 32},
      {"20:15 - 22:00\tARD\tSpielfilm\tDer\tPate", true, "Der\tPate", 0x01, 0x45, 32},
      {"23:30 - 01:00\tZDF\tx\tNacht", true, "Nacht", 0x01, 0x30, 33},
      {"20:15 - 20:15\tZDF\tx\tNull", true, "Null", 0, 0, 33},
      {"20:15-22:00\tard \t\t  Titel ", true, "Titel ", 0x01, 0x45, 32},
      {"20:15 - 22:00\tARD\tSpielfilm\t", true, "", 0x01, 0x45, 32},
      {"20:15 - 22:00\tARD\tx\t\xC4rger im Revier", true, "\xC4rger im Revier", 0x01, 0x45, 32},
      {"20:15 - 22:00\tARD\tx\t" + std::string(70, 'T'), true, std::string(63, 'T'), 0x01, 0x45, 32},
      // The first TAB counts from the tenth byte on: the channel is "B".
      {"1:0-2:0\tA\tB\tC\tD", true, "D", 0x01, 0x00, 0},
      {"20:15 - 22:00\t ARD\tx\tT", false, "", 0, 0, 0},
      {"20:15 - 22:00\tKIKA\tx\tT", false, "", 0, 0, 0},
      {"20:15 - 22:00\tTitel\tx\tT", false, "", 0, 0, 0},
      {"20:15 - 22:00\tARD", false, "", 0, 0, 0},
      {"20:15 - 22:00", false, "", 0, 0, 0},
      {"20:15 - \tARD\tx\tT", false, "", 0, 0, 0},
      {"Spielfilm\tARD\tx\tT", false, "", 0, 0, 0},
  };
  // Only the case whose channel is "B" needs this table. An accepted case with row 0 selects it,
  // and its row is then left unchecked.
  ChannelTable with_b;
  with_b.load_sender_text("B: ,1,2,3\n");
  for (const auto& c : cases) {
    LineResult r = handle(c.line, c.row == 0 && c.accepted ? with_b : ChannelTable());
    EXPECT_EQ(r.accepted, c.accepted) << c.line;
    EXPECT_EQ(r.title, c.title) << c.line;
    EXPECT_EQ(r.hours, c.hours) << c.line;
    EXPECT_EQ(r.minutes, c.minutes) << c.line;
    if (c.row != 0) {
      EXPECT_EQ(r.row, c.row) << c.line;
    }
    // The flags set beforehand must not survive: an accepted line leaves exactly
    // kProgrammeComplete, a refused one 0.
    EXPECT_EQ(r.flags, c.accepted ? kProgrammeComplete : 0) << c.line;
  }
}

// Both channels are found in the table, so it is the service id 0 alone that refuses the first.
// The second also shows that "voll" matches "Voll".
TEST(TvgenialProgrammeLine, ChannelWithServiceIdZeroIsSkipped) {
  ChannelTable table;
  table.load_sender_text("Leer: ,0,1,1\nVoll: ,5,1,1\n");
  EXPECT_FALSE(handle("20:15 - 22:00\tLeer\tx\tT", table).accepted);
  EXPECT_TRUE(handle("20:15 - 22:00\tvoll\tx\tT", table).accepted);
}

// Lines in a row with one state: each takes the row of its own channel,
// whether the channel is the one of the line before or not, whatever the
// letter case, and in the table it is read with.
TEST(TvgenialProgrammeLine, EachLineTakesTheRowOfItsChannel) {
  const ChannelTable builtin;
  ChannelTable own;
  own.load_sender_text("ZDF: ,1,2,3\nArte: ,4,5,6\n");
  TvgenialState state;
  // The state is captured by reference so that the remembered look-up passes from one call to the
  // next, while each call gets a new draft.
  auto row_of = [&state](const std::string& channel, const ChannelTable& table) {
    ProgrammeDraft draft;
    const bool accepted = handle_tvgenial_line("20:15 - 21:00\t" + channel + "\tTitel", table, state, draft);
    return accepted ? draft.channel_row : kNoRow;
  };
  // The names carry the ": " ending because the handler appends it to the channel before its
  // search.
  const int ard = builtin.channel_row_by_name("ARD: ");
  const int zdf = builtin.channel_row_by_name("ZDF: ");
  // If a row were missing, a refused line would also return kNoRow and the comparisons below would
  // pass without a match.
  ASSERT_NE(ard, kNoRow);
  ASSERT_NE(zdf, kNoRow);
  EXPECT_EQ(row_of("ARD", builtin), ard);
  EXPECT_EQ(row_of("ARD", builtin), ard);
  EXPECT_EQ(row_of("ZDF", builtin), zdf);
  // A failed look-up is remembered too and must not stick to the next channel.
  EXPECT_EQ(row_of("Unbekannt", builtin), kNoRow);
  EXPECT_EQ(row_of("zdf", builtin), zdf);
  EXPECT_EQ(row_of("ZDF", builtin), zdf);
  // The name is the same as in the call before, so only the comparison of the table's address
  // forces a new search.
  EXPECT_EQ(row_of("ZDF", own), kFirstChannelRow);
  EXPECT_EQ(row_of("ARD", own), kNoRow);
  EXPECT_EQ(row_of("ARD", builtin), ard);
}

// Hours and minutes are not limited when read, so the sums can leave the day. 99:99 is 6039
// minutes, less 1500 for 25:00 makes 4539, or 75 hours 39. From 20:00 to -10:00 is -1800, and one
// added day still leaves -360, which becomes 0.
TEST(TvgenialProgrammeLine, DurationsStayWithinTheBcdRange) {
  struct {
    const char* line;
    int hours, minutes;
  } cases[] = {
      {"23:30 - 01:00\tARD\tx\tT", 0x01, 0x30},
      {"25:00 - 99:99\tARD\tx\tT", 0x75, 0x39},   // 4539 minutes
      {"00:00 - 200:00\tARD\tx\tT", 0x99, 0x59},  // 12000 minutes: the longest length
      {"20:00 - -10:00\tARD\tx\tT", 0x00, 0x00},  // ends more than a day before it starts
  };
  for (const auto& c : cases) {
    LineResult r = handle(c.line);
    ASSERT_TRUE(r.accepted) << c.line;
    EXPECT_EQ(r.hours, c.hours) << c.line;
    EXPECT_EQ(r.minutes, c.minutes) << c.line;
  }
}

// The cases sit on both sides of two limits. 31 bytes become the subtitle alone, 32 are kept as
// description. The separator of three bytes must lie wholly within the first 33: after 30 letters
// it just fits, after 31 it does not, and the whole text is kept.
TEST(TvgenialDescription, GenreAndSubtitle) {
  struct {
    std::string description;
    int genre;
    std::string subtitle, rest;
  } cases[] = {
      {"Drama, USA", 4, "Drama, USA", ""},
      {"Spielfilm, Frankreich", 0, "Spielfilm, Frankreich", ""},
      {std::string(31, 'a'), 0, std::string(31, 'a'), ""},
      {std::string(32, 'a'), 0, "", std::string(32, 'a')},
      {"Krimiserie,  Kommissar ermittelt im Hafen", 0, "Krimiserie", "Kommissar ermittelt im Hafen"},
      {std::string(30, 'k') + ",  " + std::string(20, 'r'), 0, std::string(30, 'k'), std::string(20, 'r')},
      {std::string(31, 'k') + ",  " + std::string(6, 'r'), 0, "", std::string(31, 'k') + ",  " + std::string(6, 'r')},
      {"Ein Drama mit Action", 1, "Ein Drama mit Action", ""},
      {"Horrorfilm", 8, "Horrorfilm", ""},
      {"Unbekannt", 0, "Unbekannt", ""},
      {"", 0, "", ""},
  };
  for (const auto& c : cases) {
    ProgrammeState p;
    p.genre = 9;
    p.subtitle = "vorher";
    // The rest is a view into the case's own string, which outlives the comparisons below.
    const std::string_view rest = split_tvgenial_description(c.description, p);
    EXPECT_EQ(p.genre, c.genre) << c.description;
    EXPECT_EQ(p.subtitle, c.subtitle) << c.description;
    EXPECT_EQ(rest, c.rest) << c.description;
  }
}

}  // namespace
}  // namespace korvan
