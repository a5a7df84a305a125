// The guide page that korvan-inspect --html writes, loaded by headless
// Chromium with "now" set in its address: the DOM after the page's script
// has run holds what the image holds, placed by time, and nothing the
// image's texts carry is executed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "check/test_image_builder.h"
#include "fixtures.h"
#include "run_process.h"

namespace korvan::testing {
namespace {

namespace test_images = check::test_images;

// The title as the generated page sets it. Both texts below would change document.title if they
// ran, so finding this exact element in the dumped DOM shows that neither did.
constexpr const char* kPageTitle = "<title>KORVAN – Programmführer</title>";
// The title tries a whole script element. The subtitle closes a quoted attribute and its tag
// first, then adds an image whose failed load would run the handler.
const std::string kHostileTitle = "<script>document.title='pwned'</script>";
const std::string kHostileSubtitle = "\"><img src=x onerror=\"document.title='pwned'\">";

// Whether the browser is there; without it a test is skipped, unless CI
// asks for it.
bool have_browser() {
  if (!std::string(CHROMIUM_EXE).empty()) return true;
  const char* required = std::getenv("KORVAN_REQUIRE_BROWSER");
  if (required != nullptr && std::string(required) == "1") {
    // ADD_FAILURE records the failure but does not return, so the caller still gets false and
    // skips its body. The test counts as failed all the same, as a failure outweighs a skip.
    ADD_FAILURE() << "chromium is missing, and KORVAN_REQUIRE_BROWSER=1 asks for the browser tests";
  }
  return false;
}

std::vector<std::string> browser_command(const TempDir& dir) {
  // The profile lies in the test's own temporary directory, so settings and state of a user's
  // browser or of another test cannot change the result.
  std::vector<std::string> command = {CHROMIUM_EXE, "--headless", "--disable-gpu", "--no-first-run",
                                      "--user-data-dir=" + dir.file("browser-profile")};
  // Chromium's sandbox refuses to start as root, which CI's containers are.
  if (geteuid() == 0) command.push_back("--no-sandbox");
  return command;
}

// The page's DOM once its script has run.
std::string dom_of(const TempDir& dir, const std::string& page, const std::string& fragment) {
  std::vector<std::string> command = browser_command(dir);
  command.push_back("--dump-dom");
  // The fragment carries the page's parameters, "now" and optionally "focus", joined by "&". It
  // works with a file URL because the page's script reads it in the browser.
  command.push_back("file://" + dir.file(page) + "#" + fragment);
  const ProcessResult r = run_process(command);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out;
}

// Runs the inspector in UTC so that days and times do not depend on the machine's zone. The page
// and the listing it is compared with must both use this.
ProcessOptions in_utc() {
  ProcessOptions options;
  options.env = {{"TZ", "UTC"}};
  return options;
}

std::string html_unescaped(std::string text) {
  // The ampersand comes last: the escaped text "&amp;lt;" must become "&lt;" and not "<".
  // Searching on from at + 1 keeps a character just written from being decoded again, so
  // "&amp;amp;" ends as "&amp;".
  for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// The value is returned as it stands in the DOM, still escaped. The space in the pattern keeps
// "start" from matching inside "data-start", and so the tag needs a space before its first
// attribute too. A missing attribute gives an empty string, like an empty one.
std::string attribute(const std::string& tag, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(tag, match, std::regex(" " + name + "=\"([^\"]*)\""))) return "";
  return match[1].str();
}

// Gives NAN where the style lacks the property, which lets a test tell "no width set" from a width
// of 0%. The pattern also takes exponents, as in "1e-5%".
double percent_in_style(const std::string& style, const std::string& property) {
  std::smatch match;
  if (!std::regex_search(style, match, std::regex(property + ": ([-0-9.e]+)%"))) return NAN;
  return std::stod(match[1].str());
}

// One event button of the page. Start and duration are minutes, the start counted from midnight;
// left and width are percentages of the 1440-minute day, so a start of 720 belongs at 50%.
struct Block {
  std::string classes;
  std::string id;
  int start = 0;
  int duration = 0;
  double left = NAN;
  double width = NAN;
  std::string time;
  std::string title;
  std::string inner;
};

std::vector<Block> blocks_in(const std::string& dom) {
  std::vector<Block> blocks;
  // The lazy match ends each button at its nearest closing tag. The dot does not match a line
  // break, so a button's content has to stand on one line to be found.
  const std::regex button("<button ([^>]*)>(.*?)</button>");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), button); it != std::sregex_iterator(); ++it) {
    // The captured attributes begin without a space; this one lets attribute() find the first of
    // them.
    const std::string tag = " " + (*it)[1].str();
    Block block;
    block.classes = attribute(tag, "class");
    // Buttons whose class list does not begin with "event" are other controls of the page and are
    // not counted.
    if (!block.classes.starts_with("event")) continue;
    block.id = attribute(tag, "id");
    // std::stoi throws on an empty string, so an event button without its data attributes fails
    // the test instead of passing as minute 0.
    block.start = std::stoi(attribute(tag, "data-start"));
    block.duration = std::stoi(attribute(tag, "data-duration"));
    const std::string style = attribute(tag, "style");
    block.left = percent_in_style(style, "left");
    block.width = percent_in_style(style, "width");
    block.inner = (*it)[2].str();
    std::smatch match;
    if (std::regex_search(block.inner, match, std::regex("<span class=\"time\">([^<]*)</span>"))) block.time = match[1];
    if (std::regex_search(block.inner, match, std::regex("<span class=\"title\">([^<]*)</span>"))) {
      // The title is unescaped because it is compared with the inspector's plain text listing and
      // with the literal titles above.
      block.title = html_unescaped(match[1].str());
    }
    blocks.push_back(block);
  }
  return blocks;
}

// Cuts out the details panel alone. An event's title also stands in its button, so a search of the
// whole DOM could succeed with the panel empty. Without a panel the result is empty.
std::string details_in(const std::string& dom) {
  const std::size_t start = dom.find("<aside id=\"details\"");
  return start == std::string::npos ? "" : dom.substr(start, dom.find("</aside>", start) - start);
}

// What the inspector's listing shows per day: "HH:MM title" of each event.
std::map<std::string, std::vector<std::string>> listing_by_day(const std::string& image_path) {
  const ProcessResult r = run_process({inspect_path(), image_path}, in_utc());
  EXPECT_EQ(r.exit_status, 0) << r.err;
  std::map<std::string, std::vector<std::string>> days;
  // Carries the latest date line over to the event lines after it. Events of several services on
  // one date gather under the same key, as the page shows them together for that day.
  std::string day;
  std::smatch match;
  const std::regex day_line("^  ([0-9]{4}-[0-9]{2}-[0-9]{2})$");
  // Only the depth of indentation and the form tell the lines apart: two spaces before a date,
  // four before an event. "    12:00  Morgenfilm" is stored as "12:00 Morgenfilm".
  const std::regex event_line("^    ([0-9]{2}:[0-9]{2})  (.*)$");
  std::size_t from = 0;
  while (from < r.out.size()) {
    std::size_t end = r.out.find('\n', from);
    if (end == std::string::npos) end = r.out.size();
    const std::string line = r.out.substr(from, end - from);
    from = end + 1;
    if (std::regex_match(line, match, day_line)) day = match[1];
    if (std::regex_match(line, match, event_line)) days[day].push_back(match[1].str() + " " + match[2].str());
  }
  return days;
}

// Adds a title with markup in all three of its texts, and a network of its own to broadcast it.
// The third text holds a literal "&amp;" and the Latin-1 byte for ä, to test escaping and
// conversion together.
test_images::TestImage image_with_hostile_texts() {
  test_images::TestImage image = test_images::gaps_and_overlaps_image();
  image.titles.push_back({0, 0x00, 0x30, kHostileTitle, kHostileSubtitle, "<b>&amp; \xE4</b>"});
  // Events refer to titles by index, so this is taken after the push: it is the position of the
  // title just added.
  const int hostile = static_cast<int>(image.titles.size()) - 1;
  // Day 53000 is the Modified Julian Date of 2003-12-27, a date the tests below load, so the image
  // gains an event but no further day.
  image.networks.push_back({133, 33, {{46, {{53000, {{0x21, 0x00, 0x00, hostile}}}}}}});
  return image;
}

TEST(GuidePageInBrowser, EveryEventOfEachDayPlacedByItsTime) {
  if (!have_browser()) GTEST_SKIP() << "no chromium";
  TempDir dir;
  const std::vector<std::uint8_t> bytes = test_images::build_test_image(image_with_hostile_texts());
  dir.write("filminfo.bin", std::string(bytes.begin(), bytes.end()));
  const ProcessResult made =
      run_process({inspect_path(), "--html", dir.file("guide.html"), dir.file("filminfo.bin")}, in_utc());
  ASSERT_EQ(made.exit_status, 0) << made.err;

  // The listing is the expected result: the same program reads the same image in the same zone,
  // but writes plain text.
  const auto listing = listing_by_day(dir.file("filminfo.bin"));
  ASSERT_EQ(listing.size(), 2u);
  for (const auto& [day, events] : listing) {
    const std::string dom = dom_of(dir, "guide.html", "now=" + day + "T09:00");
    EXPECT_NE(dom.find(kPageTitle), std::string::npos) << "document.title changed on " << day;
    EXPECT_EQ(dom.find("pwned\"></"), std::string::npos);
    // Escaped text reads "&lt;img", so a literal "<img" would mean that the subtitle had become an
    // element.
    EXPECT_EQ(dom.find("<img"), std::string::npos);
    const std::vector<Block> blocks = blocks_in(dom);
    ASSERT_EQ(blocks.size(), events.size()) << day;
    std::vector<std::string> shown;
    for (const Block& block : blocks) {
      shown.push_back(block.time + " " + block.title);
      EXPECT_NEAR(block.left, block.start * 100.0 / 1440, 1e-3) << block.id;
      // An event without duration is drawn as a mark at its start, with no width at all.
      if (block.duration == 0) {
        EXPECT_NE(block.classes.find("point"), std::string::npos) << block.id;
        EXPECT_NE(block.inner.find("<span class=\"mark\">"), std::string::npos) << block.id;
        EXPECT_TRUE(std::isnan(block.width)) << block.id;
      } else {
        // The width is cut at midnight: an event of 90 minutes starting at 1410 (23:30) fills only
        // the remaining 30, about 2.083%.
        EXPECT_NEAR(block.width, std::min(block.duration, 1440 - block.start) * 100.0 / 1440, 1e-3) << block.id;
      }
      // The comparison is strict, so an event that ends exactly at 24:00, such as 1380 + 60, does
      // not count as continuing.
      const bool past_midnight = block.start + block.duration > 1440;
      EXPECT_EQ(block.classes.find("continues") != std::string::npos, past_midnight) << block.id;
      EXPECT_EQ(block.inner.find("weiter nach 24:00") != std::string::npos, past_midnight) << block.id;
    }
    // Sorting both sides ignores the order of the rows but still counts duplicates.
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> expected = events;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << day;
    // The line of "now" on each row of the day, 09:00 of 24 hours.
    EXPECT_NE(dom.find("<div class=\"now\" title=\"jetzt, 09:00\" style=\"left: 37.5%;\">"), std::string::npos);
  }
  // The day that crosses midnight: one block cut at 24:00.
  const std::vector<Block> second_day = blocks_in(dom_of(dir, "guide.html", "now=2003-12-28T23:30"));
  // The loop above only checks that blocks agree with their own data; this makes sure that the
  // midnight case really occurs.
  EXPECT_EQ(std::count_if(second_day.begin(), second_day.end(),
                          [](const Block& b) { return b.classes.find("continues") != std::string::npos; }),
            1);
  // Another day than today draws no line of "now".
  EXPECT_EQ(dom_of(dir, "guide.html", "now=2004-01-05T12:00").find("class=\"now\""), std::string::npos);
}

TEST(GuidePageInBrowser, FocusShowsTheDetailsAndHostileTextsStayText) {
  if (!have_browser()) GTEST_SKIP() << "no chromium";
  TempDir dir;
  const std::vector<std::uint8_t> bytes = test_images::build_test_image(image_with_hostile_texts());
  dir.write("filminfo.bin", std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(run_process({inspect_path(), "--html", dir.file("guide.html"), dir.file("filminfo.bin")}, in_utc())
                .exit_status,
            0);
  // The first load has no focus. It serves to learn the ids the page gave its events, which the
  // later loads then name.
  std::string dom = dom_of(dir, "guide.html", "now=2003-12-27T09:00");
  std::string hostile_id;
  std::string film_id;
  for (const Block& block : blocks_in(dom)) {
    if (block.title == kHostileTitle) hostile_id = block.id;
    // The time is part of the condition because the details expected below are those of the 12:00
    // showing.
    if (block.title == "Morgenfilm" && block.time == "12:00") film_id = block.id;
  }
  ASSERT_FALSE(hostile_id.empty()) << dom;
  ASSERT_FALSE(film_id.empty()) << dom;

  dom = dom_of(dir, "guide.html", "now=2003-12-27T09:00&focus=" + film_id);
  const std::string film = details_in(dom);
  for (const char* shown : {"<h2>Morgenfilm</h2>", "<dd>Sa 27.12.2003, 12:00 bis 13:30</dd>", "<dd>1:30</dd>",
                            "<dd>Drama</dd>", "<dd>Stereo</dd>", "ja, derselbe Titelsatz", "Ein langer Film"}) {
    EXPECT_NE(film.find(shown), std::string::npos) << shown << " in " << film;
  }

  dom = dom_of(dir, "guide.html", "now=2003-12-27T09:00&focus=" + hostile_id);
  const std::string hostile = details_in(dom);
  // In text content the browser writes angle brackets and ampersands as entities but leaves quotes
  // alone, hence the bare quotes in the subtitle expected next.
  EXPECT_NE(hostile.find("<h2>&lt;script&gt;document.title='pwned'&lt;/script&gt;</h2>"), std::string::npos)
      << hostile;
  EXPECT_NE(hostile.find("<dd>\"&gt;&lt;img src=x onerror=\"document.title='pwned'\"&gt;</dd>"), std::string::npos)
      << hostile;
  // The text's own "&amp;" must come back as "&amp;amp;": its letters are shown, not read as an
  // entity.
  EXPECT_NE(hostile.find("&lt;b&gt;&amp;amp; ä&lt;/b&gt;"), std::string::npos) << hostile;
  EXPECT_NE(dom.find(kPageTitle), std::string::npos);
  EXPECT_EQ(dom.find("<img"), std::string::npos);
}

// On the day the clocks go forward the axis still runs 0-24 on the wall
// clock, and the hour from which the new time counts is marked and named.
TEST(GuidePageInBrowser, TheDayTheClocksChange) {
  if (!have_browser()) GTEST_SKIP() << "no chromium";
  TempDir dir;
  test_images::TestImage image = test_images::gaps_and_overlaps_image();
  image.networks[0].services[0].days[0].day_number = 53092;  // 2004-03-28
  const std::vector<std::uint8_t> bytes = test_images::build_test_image(image);
  dir.write("filminfo.bin", std::string(bytes.begin(), bytes.end()));
  ProcessOptions options;
  // A POSIX rule, independent of the zone files installed: one hour ahead of UTC, with summer time
  // from the last Sunday of March, at 02:00 by default, to the last Sunday of October at 03:00.
  // 2004-03-28 is such a March Sunday.
  options.env = {{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"}};
  ASSERT_EQ(run_process({inspect_path(), "--html", dir.file("guide.html"), dir.file("filminfo.bin")}, options)
                .exit_status,
            0);
  const std::string dom = dom_of(dir, "guide.html", "now=2004-03-28T12:00");
  EXPECT_NE(dom.find("<span id=\"clock-change\">Zeitumstellung: um 02:00 werden die Uhren auf 03:00 vorgestellt</span>"),
            std::string::npos);
  EXPECT_TRUE(std::regex_search(dom, std::regex("<span class=\"hour clock-change\"[^>]*>03</span>"))) << dom;
  // The pattern leaves the class list open after "hour", so the marked hour counts too. There must
  // be 24 labels although only 23 hours pass that day.
  const std::regex hour("<span class=\"hour[^\"]*\"");
  EXPECT_EQ(std::distance(std::sregex_iterator(dom.begin(), dom.end(), hour), std::sregex_iterator()), 24);
}

// The worked example's page, photographed for people to look at.
TEST(GuidePageInBrowser, WorkedExampleScreenshot) {
  if (!have_browser()) GTEST_SKIP() << "no chromium";
  TempDir dir;
  dir.write("filminfo.bin", kNachtzugImage);
  ASSERT_EQ(run_process({inspect_path(), "--html", dir.file("guide.html"), dir.file("filminfo.bin")}, in_utc())
                .exit_status,
            0);
  // The picture goes outside the temporary directory so that it remains after the test.
  std::filesystem::create_directories(KORVAN_ARTIFACT_DIR);
  const std::string picture = std::string(KORVAN_ARTIFACT_DIR) + "/worked-example-guide.png";
  // A picture left by an earlier run would otherwise satisfy the existence check below.
  std::filesystem::remove(picture);
  std::vector<std::string> command = browser_command(dir);
  command.insert(command.end(), {"--window-size=1280,640", "--hide-scrollbars", "--screenshot=" + picture,
                                 "file://" + dir.file("guide.html") + "#now=2003-10-15T20:40&focus=e0"});
  const ProcessResult r = run_process(command);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // Must stop the test here, since file_size throws for a missing file. The size check after it
  // only rules out an empty or tiny picture; what it shows is left to the viewer.
  ASSERT_TRUE(std::filesystem::exists(picture));
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}

}  // namespace
}  // namespace korvan::testing
