// Guide text through its intake and the commit, at fixed dates.
#include "guide/text_guide_intake.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "guide/calendar.h"
#include "tests/fixtures.h"

namespace korvan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins both parts of the image into one byte string that tests can compare whole. Four bytes
// behind description_size belong to it too, so the buffer must hold them even when there is no
// description: the TVgenial example below ends in those four zero bytes.
Bytes image_bytes(const ComposedImage& image) {
  Bytes bytes(image.first_part, image.first_part + image.first_part_size);
  bytes.insert(bytes.end(), image.descriptions, image.descriptions + image.description_size + 4);
  return bytes;
}

// The text intake and the commit it feeds, as a conversion holds them.
class TextRun {
 public:
  // The table and the clock are held by reference and must outlive the run. The intake is handed
  // the console, the commit and the list of unknown channels, so these stand before it among the
  // members: members are built in the order of their declaration, not in that of this list.
  TextRun(const ChannelTable& table, const Clock& clock, Algorithms algorithms = Algorithms::fast)
      : clock_(clock), commit(console, algorithms), intake(table, console, commit, unknown, algorithms) {}
  // Has to come before the first read. The intake forgets its own state in its begin(), so the
  // commit and the list of unknown channels are reset here beside it. The console text stays.
  void begin() {
    commit.begin();
    unknown.clear();
    Today today;
    compute_today(clock_, &today);
    intake.begin(today);
  }
  bool read(std::string_view text) {
    MemorySource source(text);
    LineReader reader(source);
    return intake.read(reader);
  }

 private:
  const Clock& clock_;

 public:
  CaptureConsole console;
  UnknownChannels unknown;
  ProgrammeCommit commit;
  TextGuideIntake intake;
};

// Runs the guide texts held in memory through one run at a fixed date.
struct Converted {
  std::string console;
  Bytes image;
  std::int32_t event_count = 0;
  std::int32_t repeat_count = 0;
  std::int32_t index_size = 0;
  std::int32_t first_part_size = 0;
  std::int32_t title_block_size = 0;
  bool stopped = false;
};

Converted convert(const std::vector<std::string>& guides, CalendarDate today,
                  Algorithms algorithms = Algorithms::fast, const ChannelTable& table = ChannelTable()) {
  FixedClock clock(today);
  TextRun run(table, clock, algorithms);
  // One begin for the whole list, so that a block or a TVgenial date can pass from one text to the
  // next.
  run.begin();
  Converted result;
  for (const std::string& text : guides) {
    // After a stop the texts that follow are left unread, yet the image is still composed, which
    // lets tests compare what was stored up to there.
    if (!run.read(text)) {
      result.stopped = true;
      break;
    }
  }
  result.event_count = run.commit.stores().event_count;
  result.repeat_count = run.commit.stores().repeat_count;
  ComposedImage image = run.commit.compose();
  result.index_size = image.index_size;
  result.first_part_size = image.first_part_size;
  result.title_block_size = image.title_block_size;
  result.image = image_bytes(image);
  result.console = run.console.out_text;
  return result;
}

using testing::kNachtzugGuide;
using testing::kNachtzugImage;

TEST(TextGuideIntake, WorkedExampleImage) {
  Converted c = convert({kNachtzugGuide}, {2003, 10, 13});
  EXPECT_EQ(c.image, Bytes(kNachtzugImage.begin(), kNachtzugImage.end()));
  EXPECT_EQ(c.first_part_size, 64);
  EXPECT_EQ(c.console, "\rKonvertiere... 1");
}

TEST(TextGuideIntake, PastAirTimesGiveNoEvent) {
  // Three days after the worked example the same guide has only past air times. The first part
  // does not vanish: 16 bytes remain where one event took 64.
  Converted c = convert({kNachtzugGuide}, {2003, 10, 16});
  EXPECT_EQ(c.event_count, 0);
  EXPECT_EQ(c.first_part_size, 16);
  EXPECT_EQ(c.console, "");
}


// An empty episode or format leaves its line out, but an empty description still gives an empty
// line, since the line after the cast line is taken as the description whatever it holds. The
// duration has to come with the episode text; without one the block stores no event.
std::string block(const std::string& title, const std::string& episode, const std::string& channel_line,
                  const std::string& description, const std::string& format = "") {
  std::string text = "Titel: " + title + "\n";
  if (!episode.empty()) text += "Episode: " + episode + "\n";
  if (!format.empty()) text += "Bild- und Tonformate: " + format + "\n";
  return text + channel_line + "\nDarsteller: X\n" + description + "\n";
}

// Items are parted by hyphens, and text behind a time does not spoil its item. A comma does not
// part items, so the date behind it gives no event. Impossible dates are passed over: of 13.0.,
// 13.14., 0.10., 32.10. and 13.10. only the last counts. The same time twice gives two events.
TEST(TextGuideIntake, AirTimeLists) {
  struct {
    // A date without a year is placed by today: on 30 December 02.01. is next January and counts,
    // while 15.11. has passed.
    CalendarDate today;
    std::string channel_line;
    int events;
  } cases[] = {
      {{2003, 10, 14}, "ARD: 13.10./20:15 - 15.10./09:30", 1},
      {{2003, 10, 13}, "ARD: 13.10./20:15 - 15.10./09:30", 2},
      {{2003, 10, 13}, "ARD: 13.10./00:00", 1},  // today counts whatever the hour
      {{2003, 12, 30}, "ARD: 02.01./06:00 - 15.11./20:15", 1},
      {{2003, 1, 10}, "ARD: 20.12./20:15", 1},
      {{2003, 10, 1}, "ARD: 13.0./20:15 - 13.14./20:15 - 0.10./1:00 - 32.10./1:00 - 13.10./1:00", 1},
      {{2003, 10, 1}, "ARD: 13.10./20:15, 14.10./20:15", 1},
      {{2003, 10, 1}, "ARD: 13.10./20:15 - 14.10.", 1},
      {{2003, 10, 1}, "ARD: 13.10./20:15 - 13.10./20:15", 2},
      {{2003, 10, 1}, "ARD: 13.10./20:15 (Wdh.) - 14.10./20:15 ZK -15.10./1:00", 3},
      {{2003, 10, 1}, "ARD: keine Zeit", 0},
      {{2003, 10, 1}, "ARD: 1.13./20:15", 1},  // month 13: January of the next year
  };
  for (const auto& c : cases) {
    Converted r = convert({block("T", "E - Genre: Drama - L\xE4nge: 1:00", c.channel_line, "D")}, c.today);
    EXPECT_EQ(r.event_count, c.events) << c.channel_line;
  }
}

TEST(TextGuideIntake, DayNumbersAcrossTheYearEnd) {
  Converted r = convert({block("T", "L\xE4nge: 1:00", "ARD: 02.01./06:00 - 31.12./23:59", "D")}, {2003, 12, 30});
  // Must stop the test on failure: an image without events has only 20 bytes, and the checks below
  // read up to byte 33.
  ASSERT_EQ(r.event_count, 2);
  // Sorted: 31 December 2003 (53004) before 2 January 2004 (53006).
  EXPECT_EQ(r.image[22], 53004 >> 8);
  EXPECT_EQ(r.image[23], 53004 & 0xFF);
  EXPECT_EQ(r.image[26], 0x23);
  EXPECT_EQ(r.image[27], 0x59);
  // 12 header bytes, 6 for the network and 4 for the service put the first day at 22; its own 4
  // bytes and one event of 6 put the next day at 32.
  EXPECT_EQ(r.image[32], 53006 >> 8);
  EXPECT_EQ(r.image[33], 53006 & 0xFF);
}

TEST(TextGuideIntake, RepeatsShareOneTitleRecord) {
  // The first five programmes air from 20 to 24 October and give one event each; the sixth aired
  // on 1 October, before today. Title, subtitle and duration tell a repeat, not the channel or the
  // description: one minute more, as in the fifth, makes a new title.
  std::string guide = block("Film", "Teil - Genre: Drama - L\xE4nge: 1:30", "ARD: 20.10./20:15", "Erste") +
                      block("Film", "Teil - Genre: Drama - L\xE4nge: 1:30", "ZDF: 21.10./22:00", "Zweite") +
                      block("Film", "- Genre: Drama - L\xE4nge: 1:30", "ZDF: 22.10./22:00", "Dritte") +
                      block("Film", "Film - Genre: Drama - L\xE4nge: 1:30", "ZDF: 23.10./22:00", "Vierte") +
                      block("Film", "Teil - Genre: Drama - L\xE4nge: 1:31", "ZDF: 24.10./22:00", "") +
                      block("Film", "Teil - Genre: Drama - L\xE4nge: 1:30", "ZDF: 1.10./22:00", "Vergangen");
  Converted r = convert({guide}, {2003, 10, 13});
  EXPECT_EQ(r.event_count, 5);
  // Repeats: the second (same key), the fourth (subtitle equal to the title
  // is none, like the third) and the past one (counted, though no event).
  EXPECT_EQ(r.repeat_count, 3);
  EXPECT_EQ(r.console, "\rKonvertiere... 1\rKonvertiere... 3\rKonvertiere... 5");
  // Three title records: "Film"/"Teil" 1:30, "Film" 1:30, "Film"/"Teil" 1:31.
  EXPECT_EQ(r.title_block_size, 14 + 8 + 14);
  // Two descriptions: the repeats' and the empty one are dropped.
  std::int32_t descriptions = static_cast<std::int32_t>(r.image.size()) - r.first_part_size - 4;
  // "Erste" and "Dritte" remain, stored in 12 bytes each. The four bytes that image_bytes() adds
  // behind the descriptions were taken off before.
  EXPECT_EQ(descriptions, 12 + 12);
}

// The channel line or the episode may come before the title, but the cast line and the line after
// it close the block. That next line is taken as the description whatever it says, so "Titel: B"
// is lost and the rest of B's block, now without a title, gives nothing.
TEST(TextGuideIntake, BlockRules) {
  struct {
    std::string name;
    std::string guide;
    int events;
    std::string first_title;
  } cases[] = {
      {"channel line before the title",
       "ARD: 20.10./20:15\nTitel: A\nEpisode: L\xE4nge: 1:00\nDarsteller: x\nD\n", 1, "A"},
      {"episode before the title keeps its duration bit",
       "Episode: L\xE4nge: 1:00\nTitel: A\nARD: 20.10./20:15\nDarsteller: x\nD\n", 1, "A"},
      {"block without duration is dropped", "Titel: A\nARD: 20.10./20:15\nDarsteller: x\nD\n", 0, ""},
      {"cast line consumes the next title",
       "Titel: A\nEpisode: L\xE4nge: 1:00\nARD: 20.10./20:15\nDarsteller: x\n" +
           block("B", "L\xE4nge: 1:00", "ARD: 20.10./21:15", "D"),
       1, "A"},
      {"end of file after the cast line commits with no description",
       "Titel: A\nEpisode: L\xE4nge: 1:00\nARD: 20.10./20:15\nDarsteller: x", 1, "A"},
      {"last channel line counts",
       "Titel: A\nEpisode: L\xE4nge: 1:00\nARD: 20.10./20:15\nZDF: 21.10./20:15\nDarsteller: x\nD\n", 1, "A"},
      {"flags reset after every description step",
       block("A", "L\xE4nge: 1:00", "ARD: 20.10./20:15", "D") + "Darsteller: x\nD\n", 1, "A"},
  };
  for (const auto& c : cases) {
    Converted r = convert({c.guide}, {2003, 10, 13});
    EXPECT_EQ(r.event_count, c.events) << c.name;
    if (c.events > 0) {
      // The title records start at index_size, counted from the start of the image. Three bytes
      // precede the title, and the NUL behind it ends the string.
      std::string title(reinterpret_cast<const char*>(&r.image[static_cast<size_t>(r.index_size) + 3]));
      EXPECT_EQ(title, c.first_title) << c.name;
    }
  }
}

TEST(TextGuideIntake, ABlockMaySpanTwoFiles) {
  Converted r = convert({"Titel: A\nEpisode: L\xE4nge: 1:00\n", "ZDF: 20.10./20:15\nDarsteller: x\nD\n"},
                        {2003, 10, 13});
  EXPECT_EQ(r.event_count, 1);
}

TEST(TextGuideIntake, TvgenialExample) {
  Converted r = convert({"TVgenial Export\nMontag 13.10.\n20:15 - 22:00\tARD\tSpielfilm\tDer Pate\nDrama, USA\n"},
                        {2003, 10, 13});
  // The nested counts are in words of two bytes and cover what follows: 3 for the event, 5 with
  // the day's header, 7 with the service's. The index ends at byte 34, which is the 0x22 in the
  // event, and there the title record begins. Its bytes 0x01 0x45 are the duration, 1:45 from
  // 20:15 to 22:00. The record takes 3 bytes, then 9 and 11 for the texts with their NULs, and one
  // more, 24 in all.
  const Bytes expected = {
      0x49, 0x6E, 0x66, 0x6F, 0x9C, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,  // no descriptions
      0x00, 0x01, 0x04, 0x4D, 0x00, 0x07,                                      // network 1, ts 1101
      0x6D, 0xCA, 0x00, 0x05,                                                  // service 28106
      0xCE, 0xBD, 0x00, 0x03,                                                  // 13 October 2003
      0x20, 0x15, 0x00, 0x00, 0x00, 0x22, 0xFF, 0xFF,
      0x84, 0x01, 0x45, 'D', 'e', 'r', ' ', 'P', 'a', 't', 'e', 0x00, 'D', 'r', 'a', 'm', 'a', ',', ' ', 'U', 'S',
      'A', 0x00, 0x00,  // title record, 24 bytes
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // fill to 64
      0x00, 0x00, 0x00, 0x00,
  };
  EXPECT_EQ(r.image, expected);
}

// An air time whose hour or minute lies outside the clock stores no event,
// like an impossible date; the items behind it are still read.
TEST(TextGuideIntake, ImpossibleAirTimesStoreNoEvent) {
  struct {
    std::string guide;
    int events;
  } cases[] = {
      {block("A", "L\xE4nge: 1:00", "ARD: 13.10./24:00", "D"), 0},
      {block("A", "L\xE4nge: 1:00", "ARD: 13.10./20:60", "D"), 0},
      {block("A", "L\xE4nge: 1:00", "ARD: 13.10./20:95 - 13.10./23:59 - 13.10./00:00", "D"), 2},
      // "-1:00" also holds the hyphen that ends the list.
      {block("A", "L\xE4nge: 1:00", "ARD: 13.10./-1:00 - 14.10./20:15", "D"), 0},
      {"TVgenial Export\nMontag 20.10.\n24:30 - 01:00\tARD\tx\tA\nD\n", 0},
      {"TVgenial Export\nMontag 20.10.\n-1:30 - 01:00\tARD\tx\tA\nD\n", 0},
      {"TVgenial Export\nMontag 20.10.\n23:59 - 01:00\tARD\tx\tA\nD\n", 1},
  };
  for (const auto& c : cases) {
    Converted r = convert({c.guide}, {2003, 10, 13});
    EXPECT_EQ(r.event_count, c.events) << c.guide;
    // A programme none of whose times can be stored must leave no title record behind either.
    if (c.events == 0) {
      EXPECT_EQ(r.title_block_size, 0) << c.guide;
    }
  }
}

// Each guide is judged by its own first line, so one run can mix both formats, while the date of
// the last valid header lives on through the run: 32.10. does not replace 20.10., and a second
// file may start without a header. A programme line that is ignored takes no description with it;
// otherwise the ARD line behind KIKA would be swallowed and the row would give no event.
TEST(TextGuideIntake, TvgenialRules) {
  const std::string head = "TVgenial Export\n";
  struct {
    std::string name;
    std::vector<std::string> guides;
    int events;
  } cases[] = {
      {"programme before any header", {head + "20:15 - 22:00\tARD\tx\tA\nD\n"}, 0},
      {"bad header keeps the previous date",
       {head + "Montag 20.10.\nMontag 32.10.\n20:15 - 22:00\tARD\tx\tA\nD\n"}, 1},
      {"header date before today", {head + "Montag 12.10.\n20:15 - 22:00\tARD\tx\tA\nD\n"}, 0},
      {"marker must be the first line", {"\n" + head + "Montag 20.10.\n20:15 - 22:00\tARD\tx\tA\nD\n"}, 0},
      {"marker without text is no marker", {"TVgenial \nMontag 20.10.\n20:15 - 22:00\tARD\tx\tA\nD\n"}, 0},
      {"ignored programme line lets its description through",
       {head + "Montag 20.10.\n20:15 - 22:00\tKIKA\tx\tA\n21:00 - 22:00\tARD\tx\tB\nD\n"}, 1},
      {"end of file after a programme line commits it", {head + "Montag 20.10.\n20:15 - 22:00\tARD\tx\tA"}, 1},
      {"header date carries into the next file",
       {head + "Montag 20.10.\n", head + "20:15 - 22:00\tARD\tx\tA\nD\n"}, 1},
      {"TVgenial file then Movieguide file",
       {head + "Montag 20.10.\n20:15 - 22:00\tARD\tx\tA\nD\n",
        block("B", "L\xE4nge: 1:00", "ZDF: 21.10./20:15", "D")}, 2},
      {"Movieguide file then TVgenial file",
       {block("B", "L\xE4nge: 1:00", "ZDF: 21.10./20:15", "D"), head + "Montag 20.10.\n20:15 - 22:00\tARD\tx\tA\nD\n"},
       2},
  };
  for (const auto& c : cases) {
    Converted r = convert(c.guides, {2003, 10, 13});
    EXPECT_EQ(r.event_count, c.events) << c.name;
  }
}

// Random guides of both formats, with repeats, invalid items, past dates and
// long lists, so that the two algorithm sets meet every path of the commit.
std::string random_guide(std::mt19937& rng, int programmes, int max_items, bool tvgenial) {
  // Gives 0 to n - 1, so n must be above zero; hence the + 1 where the number of programmes is
  // divided.
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Mostly one channel per transport stream, so that the index capacity
  // rather than one group's size ends a large guide; ARD and wdr share one.
  const char* channels[] = {"ARD",  "ZDF",         "VOX",     "ORF1",        "SF1",    "NBC",
                            "wdr",  "PREMIERE 1",  "MTV",     "13TH STREET", "Kabel1", "HEIMATKANAL",
                            "1extra", "PREMIERE KRIMI", "Sonnenklar TV", "PREMIERE SPORT 1"};
  const int channel_count = static_cast<int>(std::size(channels));
  // The umlaut is written in octal because a hex escape would take the d behind it as another
  // digit.
  const char* genres[] = {"Drama", "Western", "Kom\366die", "Krimi", "Unbekannt", " - "};
  std::string text = tvgenial ? "TVgenial Export\n" : "";
  for (int i = 0; i < programmes; ++i) {
    // About three programmes share each name, which makes repeats likely: 50 programmes draw from
    // Film 0 to Film 16.
    std::string title = "Film " + std::to_string(pick(programmes / 3 + 1));
    std::string description(static_cast<size_t>(pick(4) == 0 ? 0 : pick(400)), 'a' + static_cast<char>(pick(26)));
    if (pick(5) == 0) description = "Drama,  " + description;
    int day = 1 + pick(31), month = 1 + pick(12);
    if (tvgenial) {
      if (pick(3) == 0) text += "Montag " + std::to_string(day) + "." + std::to_string(month) + ".\n";
      text += std::to_string(pick(24)) + ":" + std::to_string(pick(60)) + " - " + std::to_string(pick(24)) + ":" +
              std::to_string(pick(60)) + "\t" + channels[pick(channel_count)] + "\tSpielfilm\t" + title + "\n" + description +
              "\n";
      continue;
    }
    text += "Titel: " + title + "\n";
    text += "Episode: " + (pick(2) ? std::string("Teil ") + std::to_string(pick(3)) : std::string("-")) +
            " - Genre: " + genres[pick(6)] + " - L\xE4nge: " + std::to_string(pick(3)) + ":" +
            std::to_string(15 * pick(4)) + "\n";
    if (pick(2)) text += pick(2) ? "Bild- und Tonformate: Stereo, 16:9\n" : "Bild- und Tonformate: Mono\n";
    text += std::string(channels[pick(channel_count)]) + ": ";
    int items = 1 + pick(max_items);
    for (int k = 0; k < items; ++k) {
      if (k > 0) text += " - ";
      // Three in four months fall in October to December, so that with today at 13 October most
      // dates lie ahead; the rest may be any month and bring past ones.
      text += std::to_string(1 + pick(31)) + "." + std::to_string(pick(4) == 0 ? 1 + pick(12) : 10 + pick(3)) +
              "./" + std::to_string(pick(24)) + ":" + std::to_string(pick(60));
    }
    text += "\nDarsteller: A, B\n" + description + "\n";
  }
  return text;
}

TEST(TextGuideIntake, FastAndReferenceAlgorithmsAgree) {
  std::mt19937 rng(2003);
  struct {
    int programmes, max_items;
    bool tvgenial;
  } sizes[] = {{1, 1, false}, {50, 3, false}, {400, 20, false}, {300, 1, true}, {2500, 1, true}};
  for (const auto& size : sizes) {
    for (CalendarDate today : {CalendarDate{2003, 10, 13}, CalendarDate{2004, 12, 30}}) {
      // Built once for each pair of runs: a second call would draw on and give another text.
      std::string guide = random_guide(rng, size.programmes, size.max_items, size.tvgenial);
      Converted fast = convert({guide}, today, Algorithms::fast);
      Converted reference = convert({guide}, today, Algorithms::reference);
      EXPECT_EQ(fast.image, reference.image) << size.programmes;
      EXPECT_EQ(fast.console, reference.console);
      EXPECT_EQ(fast.repeat_count, reference.repeat_count);
      // These sizes stay below the capacity, so that whole guides are compared and not guides cut
      // short.
      EXPECT_FALSE(fast.stopped);
    }
  }
}

TEST(TextGuideIntake, CapacityStopsReadingAndBothAlgorithmsStopAlike) {
  std::mt19937 rng(1858);
  std::string guide = random_guide(rng, 1500, 400, false);
  Converted fast = convert({guide, guide}, {2003, 10, 13}, Algorithms::fast);
  Converted reference = convert({guide, guide}, {2003, 10, 13}, Algorithms::reference);
  EXPECT_TRUE(fast.stopped);
  EXPECT_TRUE(reference.stopped);
  // Both sets must stop at the same programme; otherwise these partial images would differ.
  EXPECT_EQ(fast.image, reference.image);
  EXPECT_EQ(fast.console, reference.console);
  // The rule measures what was stored before each programme, so the last
  // one may pass the capacity a little; the first part still fits its pool.
  EXPECT_GT(fast.index_size + fast.title_block_size, TITLE_INDEX_CAPACITY - 33 - 14 * 400);
  EXPECT_LE(fast.first_part_size, TITLE_POOL_SIZE);
  EXPECT_GT(fast.event_count, 60000);
}

// More air times on one day
// of one service than its group body can hold.
std::string one_full_day() {
  std::string items;
  for (int k = 0; k < 2000; ++k) items += (k ? " - " : "") + std::string("20.10./20:15");
  std::string guide;
  // Each programme gets its own title, so none is a repeat, and one time written 2000 times still
  // counts as 2000 events.
  for (int i = 0; i < 12; ++i) guide += block("T" + std::to_string(i), "L\xE4nge: 1:00", "ARD: " + items, "D");
  return guide;
}

TEST(TextGuideIntake, GroupBodiesStayWithin65535Words) {
  // 2000 air times a line on one day of one service: the eleventh programme
  // would make the day's body longer than 65535 words.
  const std::string guide = one_full_day();
  for (Algorithms algorithms : {Algorithms::fast, Algorithms::reference}) {
    // Ten programmes give 10 * 2000 * 3 = 60000 words. The eleventh would bring the day to 66000,
    // beyond what the two count bytes can hold, so none of its events is stored and the twelfth is
    // not reached.
    Converted r = convert({guide}, {2003, 10, 13}, algorithms);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.event_count, 20000);
    // The day header's word count is exact: 3 words per event.
    EXPECT_EQ((r.image[24] << 8) | r.image[25], 3 * 20000);
  }
}

TEST(TextGuideIntake, CountsProgrammesOfChannelsTheTableDoesNotKnow) {
  FixedClock clock({2003, 10, 13});
  ChannelTable table;
  TextRun run(table, clock);
  run.begin();
  // A line counts only with an air time, and then as one programme, however many times it names:
  // Sky Krimi gives 2. The first "Hinweis" line is the description of C and is not looked at as a
  // channel line; the second holds no time.
  const std::string movieguide = block("A", "L\xE4nge: 1:00", "Sky Krimi: 20.10./20:15", "D") +
                                 block("B", "L\xE4nge: 1:00", "Sky Krimi: 21.10./20:15 - 22.10./20:15", "D") +
                                 block("C", "L\xE4nge: 1:00", "ZDF: 21.10./20:15", "Hinweis: 21.10./20:15") +
                                 "Hinweis: keine Zeit\n";
  // "Tele 5" and "tele 5" add one programme each, which makes three channels and four programmes.
  // The ARD line between them must still give its event.
  const std::string tvgenial = "TVgenial Export\nMontag 20.10.\n20:15 - 22:00\tTele 5\tx\tA\nD\n"
                               "21:15 - 22:00\tARD\tx\tB\nD\n"
                               "22:15 - 23:00\ttele 5\tx\tC\nD\n";
  for (const std::string& guide : {movieguide, tvgenial}) EXPECT_TRUE(run.read(guide));
  EXPECT_EQ(run.commit.stores().event_count, 2);
  EXPECT_EQ(run.unknown.channel_count(), 3u);  // names compare exactly
  EXPECT_EQ(run.unknown.programme_count(), 4);
  EXPECT_NE(run.unknown.report().find("      2  Sky Krimi: ,SID,TSID,ONID\n"), std::string::npos);
  EXPECT_EQ(run.intake.capacity_stop_line(), 0);

  run.begin();
  EXPECT_TRUE(run.unknown.empty());
}

TEST(TextGuideIntake, KnowsTheLineAtWhichTheCapacityStopped) {
  // The eleventh programme of this guide does not fit (see above); its
  // description is line 55.
  std::string items;
  for (int k = 0; k < 2000; ++k) items += (k ? " - " : "") + std::string("20.10./20:15");
  std::string guide = "\n";
  for (int i = 0; i < 12; ++i) guide += block("T" + std::to_string(i), "L\xE4nge: 1:00", "ARD: " + items, "D");
  FixedClock clock({2003, 10, 13});
  ChannelTable table;
  TextRun run(table, clock);
  run.begin();
  EXPECT_FALSE(run.read(guide));
  // The stop is reported at the description, the line that completes the programme: 1 empty line
  // and 11 blocks of 5 lines make 56.
  EXPECT_EQ(run.intake.capacity_stop_line(), 56);
}

// Guide files are outside input: any bytes must be read without harm and
// give the same result with both algorithm sets.
TEST(TextGuideIntake, ArbitraryBytesAreReadSafely) {
  std::mt19937 rng(4711);
  // The NUL needs the constructor with a count, because a literal would end at it. The run of
  // 40000 letters makes very long lines.
  const std::string fragments[] = {"Titel: ", "Episode: ", "L\xE4nge: ", " - Genre: ", "Darsteller: ", "ARD: ",
                                   "13.10./20:15", " - ", "-", "\t", "\r\n", "\n", std::string(1, '\0'),
                                   "TVgenial ", "Montag 14.10.", "20:15 - 22:00\tARD\t", ",  ", "99999",
                                   std::string(40000, 'x'), "\xFF\x80\x1A"};
  for (int round = 0; round < 30; ++round) {
    std::string guide;
    int pieces = static_cast<int>(rng() % 400);
    for (int i = 0; i < pieces; ++i) {
      // Two pieces in three are fragments: random bytes alone would seldom form a keyword or an
      // air time, and most of the reading would go untested.
      if (rng() % 3 == 0) {
        guide += static_cast<char>(rng() % 256);
      } else {
        guide += fragments[rng() % std::size(fragments)];
      }
    }
    // Given twice in one run, so that whatever the first copy leaves unfinished meets the
    // beginning of the second.
    Converted fast = convert({guide, guide}, {2003, 10, 13}, Algorithms::fast);
    Converted reference = convert({guide, guide}, {2003, 10, 13}, Algorithms::reference);
    EXPECT_EQ(fast.image, reference.image);
    EXPECT_EQ(fast.console, reference.console);
  }
}

// A second conversion on one context starts from nothing: no repeat found
// in the first run's titles, no group counted twice, no description kept,
// no programme or TVgenial date carried over. The first run ends without
// building its image, as when the second guide file is missing.
TEST(TextGuideIntake, SecondRunOnOneContextEqualsAFreshOne) {
  std::mt19937 rng(1003);
  const std::string random_first = random_guide(rng, 300, 5, false);
  // A cast line first: it would commit a programme left over from before.
  const std::string random_second = "Darsteller: x\nD\n" + random_guide(rng, 200, 5, false) + kNachtzugGuide;
  const std::string full_day = one_full_day();
  // The first runs leave behind titles that would turn up as repeats, a TVgenial date, a programme
  // that lacks only its cast line, and a full day group. In the last row the second run has no
  // date header, so an event there could come only from the old date.
  struct {
    std::vector<std::string> first_run;
    std::string second_run;
  } cases[] = {
      {{random_first, "TVgenial Export\nMontag 20.10.\n", "Titel: Rest\nEpisode: L\xE4nge: 1:00\nARD: 20.10./20:15\n"},
       random_second},
      {{random_second}, random_second},
      {{full_day}, full_day},
      {{"TVgenial Export\nMontag 20.10.\n"}, "TVgenial Export\n20:15 - 22:00\tARD\tx\tA\nD\n"},
  };
  for (Algorithms algorithms : {Algorithms::fast, Algorithms::reference}) {
    for (const auto& c : cases) {
      FixedClock clock({2003, 10, 13});
      ChannelTable table;
      TextRun run(table, clock, algorithms);
      run.begin();
      // The result is ignored on purpose, as the full day stops here too.
      for (const std::string& text : c.first_run) run.read(text);

      // begin() leaves the captured text alone, and the first run's progress would spoil the
      // comparison.
      run.console.out_text.clear();
      run.begin();
      const bool stopped = !run.read(c.second_run);
      const std::int32_t repeats = run.commit.stores().repeat_count;
      const Bytes again = image_bytes(run.commit.compose());

      Converted fresh = convert({c.second_run}, {2003, 10, 13}, algorithms);
      EXPECT_EQ(again, fresh.image);
      EXPECT_EQ(run.console.out_text, fresh.console);
      EXPECT_EQ(repeats, fresh.repeat_count);
      EXPECT_EQ(stopped, fresh.stopped);
    }
  }
}

TEST(TextGuideIntake, RunsAreIndependent) {
  FixedClock clock({2003, 10, 13});
  ChannelTable table;
  TextRun a(table, clock), b(table, clock);
  // Both are begun before either reads, so that state kept outside the objects would show up as an
  // event in the second.
  a.begin();
  b.begin();
  a.read(kNachtzugGuide);
  EXPECT_EQ(a.commit.stores().event_count, 1);
  EXPECT_EQ(b.commit.stores().event_count, 0);
}

}  // namespace
}  // namespace korvan
