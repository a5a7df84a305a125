/*
 * Tests the page's JSON escaping, its clock change sentences and the finished page. The page is
 * built from an image whose texts contain markup and a placeholder, then cut apart again to
 * compare the policy's hashes with the style and script that really stand in it.
 */
#include "inspect/guide_page.h"

#include <gtest/gtest.h>

#include <regex>

#include "check/test_image_builder.h"
#include "check/image_validator.h"
#include "common/dates.h"
#include "inspect/sha256.h"

namespace korvan::inspect {
namespace {

// Europe/Berlin's rule: UTC+1, UTC+2 from the last Sunday of March 01:00
// UTC to the last Sunday of October 01:00 UTC (2004: 28 March, 31 October).
class BerlinZone2004 final : public LocalZone {
 public:
  // Minutes to add to UTC. The start of summer time is included and its end is not.
  int offset_at(std::int64_t utc_seconds) const override {
    constexpr std::int64_t kSummerFrom = 1080435600;  // 2004-03-28 01:00 UTC
    constexpr std::int64_t kSummerTo = 1099184400;    // 2004-10-31 01:00 UTC
    return utc_seconds >= kSummerFrom && utc_seconds < kSummerTo ? 120 : 60;
  }
};

TEST(GuidePage, JsonStringsAreInert) {
  // The slash needs no escape, since "</" is already broken up by the escaped "<".
  EXPECT_EQ(json_string("<script>&\"\\</script>"), "\"\\u003cscript\\u003e\\u0026\\\"\\\\\\u003c/script\\u003e\"");
  EXPECT_EQ(json_string("a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\n"), "\"a\\u2028b\\u2029c\\u000a\"");
  EXPECT_EQ(json_string("K\xC3\xB6ln \xE2\x82\xAC"), "\"K\xC3\xB6ln \xE2\x82\xAC\"");
  EXPECT_EQ(json_string("a\xFF" "b\xC3"), "\"a\\ufffdb\\ufffd\"");
  EXPECT_EQ(json_string("\xE2\x82" "x"), "\"\\ufffdx\"");
}

TEST(GuidePage, ClockChangesAreNamed) {
  const BerlinZone2004 zone;
  EXPECT_EQ(clock_change_on(modified_julian_date(2004, 3, 28), zone).text,
            "Zeitumstellung: um 02:00 werden die Uhren auf 03:00 vorgestellt");
  const ClockChange autumn = clock_change_on(modified_julian_date(2004, 10, 31), zone);
  // 02:00 occurs twice that night and still counts as the old offset, so 3 is the first hour under
  // the new one.
  EXPECT_EQ(autumn.hour, 3);
  EXPECT_EQ(autumn.text, "Zeitumstellung: um 03:00 werden die Uhren auf 02:00 zurückgestellt");
  EXPECT_EQ(clock_change_on(modified_julian_date(2004, 10, 30), zone).hour, -1);
}

// The text from the first `before` to the next `after`. If `after` does not follow, everything up
// to the end is returned.
std::string between(const std::string& text, const std::string& before, const std::string& after) {
  const std::size_t start = text.find(before);
  if (start == std::string::npos) return "(missing)";
  const std::size_t end = text.find(after, start + before.size());
  return text.substr(start + before.size(), end - start - before.size());
}

// The policy admits exactly the page's style and script; the data block
// holds the image's texts without a character that HTML would read.
TEST(GuidePage, PolicyHashesAndDataBlock) {
  check::test_images::TestImage image = check::test_images::gaps_and_overlaps_image();
  // Tries to close the data block, to open a script of its own, and to be taken for a placeholder.
  image.titles[0].title = "</script><script>document.title='x'</script>@SCRIPT@";
  image.titles[1].description = "\"><img src=x onerror=alert(1)> & co";
  const check::ImageCheck check = check::check_image(check::test_images::build_test_image(image));
  ASSERT_TRUE(check.valid());
  const check::ImageCoverage coverage = check::measure_coverage(check.contents);
  const std::string page = guide_page(
      GuidePageInput{"filminfo.bin", 200, &check.contents, &coverage, &check.oddities}, ChannelTable(), BerlinZone2004());
  const std::string style = between(page, "<style>", "</style>");
  // The data block's own tag has attributes and does not match "<script>". The data precedes the
  // page's script, so an unescaped title would be found first and its hash would differ.
  const std::string script = between(page, "<script>", "</script>");
  const std::string policy = between(page, "Content-Security-Policy\" content=\"", "\"");
  EXPECT_EQ(policy, "default-src 'none'; style-src '" + csp_hash_source(style) + "'; script-src '" +
                        csp_hash_source(script) + "'; base-uri 'none'; form-action 'none'");
  const std::string data = between(page, "<script type=\"application/json\" id=\"guide-data\">", "</script>");
  EXPECT_EQ(data.find_first_of("<>&"), std::string::npos) << data;
  EXPECT_NE(data.find("\\u003c/script\\u003e\\u003cscript\\u003edocument.title='x'"), std::string::npos) << data;
  // The placeholder in the title must survive as plain text, which shows that inserted data is not
  // searched.
  EXPECT_NE(data.find("@SCRIPT@"), std::string::npos);
  EXPECT_EQ(page.find("@CSP@"), std::string::npos);
  EXPECT_NE(data.find("\"days\":[\"2003-12-27\",\"2003-12-28\"]"), std::string::npos) << data;
  // The second service's events on the second day: a point and a 0:45.
  EXPECT_NE(data.find("\"days\":{\"1\":[600,2,0,1,600,1,1,1]}"), std::string::npos) << data;
}

}  // namespace
}  // namespace korvan::inspect
