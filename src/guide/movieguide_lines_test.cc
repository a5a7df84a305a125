/*
 * Runs the three line handlers over tables of input lines and compares every field they are
 * expected to set. Each table row gets a fresh draft or programme, partly filled beforehand where
 * a test must show that old values are cleared, kept or replaced. A capturing console stands in
 * for the real one, so that the report of an unknown genre can be compared as text.
 */
#include "guide/movieguide_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace korvan {
namespace {

// Only blanks at the end are trimmed: of two blanks behind the colon the second stays in the
// title.
TEST(TitleLine, TakesTheTextBehindTheKeyword) {
  struct {
    std::string line;
    std::string title;
  } cases[] = {
      {"Titel: Nachtzug", "Nachtzug"},
      {"Titel:  Der Pate", " Der Pate"},
      {"Titel: ", ""},
      {"Titel: " + std::string(60, 'a') + "   bcdefg", std::string(60, 'a')},  // cut at 63, blanks trimmed
      {"Titel: " + std::string(70, 'x'), std::string(63, 'x')},
  };
  for (const auto& c : cases) {
    ProgrammeDraft draft;
    ProgrammeState& p = draft.programme;
    // Leftovers of an earlier programme, which the handler has to clear.
    p.genre = 3;
    p.subtitle = "alt";
    draft.block_flags = kSeenChannel;
    // 7 is the length of "Titel: " with its blank.
    handle_title_line(c.line, 7, draft);
    EXPECT_EQ(p.title, c.title) << c.line;
    // The channel bit set above must survive, since the handler clears the programme but not the
    // block flags.
    EXPECT_EQ(draft.block_flags, kSeenChannel | kSeenTitle);
    EXPECT_EQ(p.genre, 0);
    EXPECT_EQ(p.subtitle, "");
  }
}

// Hours and minutes are expected as two decimal digits packed into one byte, so 45 minutes is 0x45
// and not 45. 1:75 is 135 minutes in total and therefore comes out as 2:15.
TEST(EpisodeLine, DurationGenreAndEpisodeTitle) {
  struct {
    std::string line;
    int hours, minutes, genre;
    std::string subtitle;
    bool duration_bit;
    std::string console;
  } cases[] = {
      {"Episode: Teil 1 - Genre: Drama - L\xE4nge: 1:45", 0x01, 0x45, 4, "Teil 1", true, ""},
      {"Episode: - Genre: Drama - L\xE4nge: 2:55", 0x02, 0x55, 4, "", true, ""},
      {"Episode: Folge 12 - Genre: Kom\xF6" "die", 0, 0, 9, "Folge 12", false, ""},
      {"Episode: Folge 12", 0, 0, 0, "", false, ""},
      {"Episode: X - Genre: Krimi - L\xE4nge: 1:30", 0x01, 0x30, 0, "X", true,
       "\nNeues Genre: Krimi - L\xE4nge: 1:30"},
      {"Episode: X - Genre: Unbekannt", 0, 0, 0, "X", false, ""},
      {"Episode: X - Genre:  - ", 0, 0, 0, "X", false, ""},
      {"Episode: X - Genre:", 0, 0, 0, "X", false, "\nNeues Genre: "},
      {"Episode:    Viele Blanks    - Genre: Western", 0, 0, 15, "Viele Blanks", false, ""},
      {"Episode: Y - Genre: Science-Fiction-Komödie", 0, 0, 12, "Y", false, ""},
      // The genre follows the first "- Genre:", the episode title ends at
      // the first " - Genre:", which may lie behind it.
      {"Episode: A- Genre: x - Genre: Drama", 0, 0, 0, "A- Genre: x", false, "\nNeues Genre: x - Genre: Drama"},
      {"Episode: A- Genre: Drama", 0, 0, 4, "", false, ""},
      {"Episode: B  - Genre: Western", 0, 0, 15, "B", false, ""},
      // Numbers that cannot be read count as 0; the length is kept within
      // 0:00..99:59 through its total of minutes.
      {"Episode: L\xE4nge: 2", 0x02, 0, 0, "", true, ""},
      {"Episode: L\xE4nge: x", 0, 0, 0, "", true, ""},
      {"Episode: L\xE4nge: 1:75", 0x02, 0x15, 0, "", true, ""},
      {"Episode: L\xE4nge: 99:59", 0x99, 0x59, 0, "", true, ""},
      {"Episode: L\xE4nge: 100:00", 0x99, 0x59, 0, "", true, ""},
      {"Episode: L\xE4nge: 120:75", 0x99, 0x59, 0, "", true, ""},
      {"Episode: L\xE4nge: -1:00", 0, 0, 0, "", true, ""},
      {"Episode: L\xE4nge: 1:-30", 0x00, 0x30, 0, "", true, ""},
      // A two-byte "ä" (another encoding) yields no duration.
      {"Episode: L\xC3\xA4nge: 1:45", 0, 0, 0, "", false, ""},
  };
  for (const auto& c : cases) {
    ProgrammeDraft draft;
    const ProgrammeState& p = draft.programme;
    // Set beforehand to show that the handler adds the duration bit without touching the others.
    draft.block_flags = kSeenTitle;
    CaptureConsole console;
    handle_episode_line(c.line, draft, console);
    EXPECT_EQ(p.duration_hours, c.hours) << c.line;
    EXPECT_EQ(p.duration_minutes, c.minutes) << c.line;
    EXPECT_EQ(p.genre, c.genre) << c.line;
    EXPECT_EQ(p.subtitle, c.subtitle) << c.line;
    // The bit tells that the keyword was seen, not that its numbers could be read: "x" as length
    // still sets it.
    EXPECT_EQ(draft.block_flags, c.duration_bit ? kSeenTitle | kSeenDuration : kSeenTitle) << c.line;
    // For an unknown genre the report runs to the end of the line, length included; in the other
    // rows nothing may be written.
    EXPECT_EQ(console.out_text, c.console) << c.line;
  }
}

// The second line replaces the subtitle but leaves genre 14 from the first, because an unknown
// name is reported only while the genre is still 0.
TEST(EpisodeLine, UnknownGenreKeepsAnEarlierOneSilently) {
  ProgrammeDraft draft;
  CaptureConsole console;
  handle_episode_line("Episode: A - Genre: Thriller", draft, console);
  handle_episode_line("Episode: B - Genre: Krimi", draft, console);
  EXPECT_EQ(draft.programme.genre, 14);
  EXPECT_EQ(draft.programme.subtitle, "B");
  EXPECT_EQ(console.out_text, "");
}

// The expected values are sums: 82 is 2 for Stereo, 16 for Dolby Digital 5.1 and 64 for 16:9.
TEST(FormatLine, SoundAndPictureFlags) {
  struct {
    const char* line;
    int flags;
  } cases[] = {
      {"Bild- und Tonformate: Stereo, 16:9", 0x42},
      {"Bild- und Tonformate: Stereo, Dolby Digital 5.1, 16:9", 82},
      {"Bild- und Tonformate: Mono, Stereo", 1},
      {"Bild- und Tonformate: Dolby Surround, Zweikanalton, 3:4", 3 + 4 + 32},
      {"Bild- und Tonformate: Dolby Digital 2.0", 8},
      {"Bild- und Tonformate: stereo", 0},
  };
  for (const auto& c : cases) {
    ProgrammeState p;
    // All seven flags start set, so a handler that merely added bits would fail every row.
    p.av_flags = 0x7F;
    handle_format_line(c.line, p);
    EXPECT_EQ(p.av_flags, c.flags) << c.line;
  }
}

}  // namespace
}  // namespace korvan
