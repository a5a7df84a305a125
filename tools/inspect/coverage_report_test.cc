/*
 * Checks the coverage text on a small built image, whole lines for two services and the totals.
 * The image is built to bytes, checked, measured and then printed by both the coverage report and
 * the listing, so that their figures can be compared.
 */
#include "inspect/coverage_report.h"

#include <gtest/gtest.h>

#include <regex>

#include "check/image_validator.h"
#include "check/test_image_builder.h"
#include "inspect/image_listing.h"

namespace korvan::inspect {
namespace {

namespace test_images = check::test_images;

struct Shown {
  std::string coverage;
  std::string listing;
};

// Uses EXPECT_TRUE, since ASSERT_TRUE needs a function returning void; an invalid image is
// reported and still printed.
Shown shown_for(const std::vector<std::uint8_t>& bytes) {
  const check::ImageCheck check = check::check_image(bytes);
  EXPECT_TRUE(check.valid());
  ChannelTable channels;
  CaptureConsole coverage, listing;
  print_coverage(check.contents, check::measure_coverage(check.contents), channels, coverage);
  print_listing(check.contents, channels, listing);
  return {coverage.out_text, listing.out_text};
}

// Returns the first capture group. A pattern that is not found fails the test here and gives an
// empty string.
std::string figure(const std::string& text, const std::string& pattern) {
  std::smatch match;
  EXPECT_TRUE(std::regex_search(text, match, std::regex(pattern))) << pattern << " in " << text;
  return match.size() > 1 ? match[1].str() : "";
}

TEST(InspectCoverage, ShowsTheGapOverlapAndTotalsOfTheListing) {
  const Shown shown = shown_for(test_images::build_test_image(test_images::gaps_and_overlaps_image()));
  // The cut keeps the newline ending the last service line and drops the blank line's newline
  // before "Gesamt".
  EXPECT_EQ(shown.coverage.substr(0, shown.coverage.find("\nGesamt")),
            "ZDF (Netz 1, Transportstrom 1079, Dienst 28006)\n"
            "  2003-12-27 bis 2003-12-28: 2 Tage, 5 Sendetermine (1 bis 4 je Tag), längste Lücke 3:15 am "
            "2003-12-27 ab 08:45, 1 Überschneidung\n"
            "3sat (Netz 1, Transportstrom 1079, Dienst 28007)\n"
            "  2003-12-28 bis 2003-12-28: 1 Tag, 2 Sendetermine (2 je Tag), keine Lücke, 0 Überschneidungen\n");
  // The totals are those of the listing.
  for (const char* name : {"Sender", "Sendetage", "Sendetermine"}) {
    // The dot matches no newline, which ties the number to the "Gesamt" line; the trailing [,;]
    // demands the whole word.
    EXPECT_EQ(figure(shown.coverage, std::string("Gesamt:.* ([0-9]+) ") + name + "[,;]"),
              figure(shown.listing, std::string(name) + " ([0-9]+),"))
        << name;
  }
  EXPECT_NE(shown.coverage.find("Grenzen der Konvertierung: Index und Titel "), std::string::npos);
}

TEST(InspectCoverage, MissingDaysAreCountedAgainstTheSpan) {
  test_images::TestImage image = test_images::gaps_and_overlaps_image();
  // Moves the first service's second day from 2003-12-28 to 2003-12-30. It then holds 2 of 4 days,
  // and with the other service's 2003-12-28 there are 3 service days on 3 different dates.
  image.networks[0].services[0].days[1].day_number = 53003;
  const Shown shown = shown_for(test_images::build_test_image(image));
  EXPECT_NE(shown.coverage.find("  2003-12-27 bis 2003-12-30: 2 von 4 Tagen, "), std::string::npos)
      << shown.coverage;
  EXPECT_NE(shown.coverage.find("Gesamt: 2 Sender, 3 Sendetage, 3 Tage vom 2003-12-27 bis 2003-12-30, 7 Sendetermine"),
            std::string::npos)
      << shown.coverage;
}

}  // namespace
}  // namespace korvan::inspect
