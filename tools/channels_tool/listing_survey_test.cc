// What the survey of listings counts per channel.
#include "channels_tool/listing_survey.h"

#include <gtest/gtest.h>

#include <string>

#include "common/dates.h"
#include "tests/utc_zone.h"

namespace korvan::channels {
namespace {

// The time's digits go first, so an offset may follow them directly or after a blank, and a start
// without seconds works the same way.
TEST(ZoneForm, OffsetsNoneAndNames) {
  EXPECT_EQ(zone_form_of("20031015201500 +0200"), "+0200");
  EXPECT_EQ(zone_form_of("20031015201500+02:00"), "+0200");
  EXPECT_EQ(zone_form_of("200310152015 -0500"), "-0500");
  EXPECT_EQ(zone_form_of("20031015201500"), "ohne");
  EXPECT_EQ(zone_form_of("20031015201500 BST"), "BST");
}

TEST(ListingSurvey, CountsEachChannelAcrossListings) {
  const std::string first =
      "<tv><channel id=\"ZDF.de\"><display-name>ZDF</display-name><display-name>Zweites</display-name></channel>"
      "<channel id=\"ard.de\"><display-name>Das Erste</display-name></channel>"
      "<programme channel=\"ZDF.de\" start=\"20031015201500 +0200\" stop=\"20031015220000 +0200\"><title>A</title></programme>"
      "<programme channel=\"ZDF.de\" start=\"20031016230000 +0000\"><title>B</title></programme>"
      "<programme channel=\"ZDF.de\" start=\"20031017100000\" stop=\"\"><title>C</title></programme>"
      "<programme channel=\"ZDF.de\" start=\"20031017110000 +0200\" stop=\"20031017100000 +0200\"><title>D</title></programme>"
      "<programme channel=\"ZDF.de\" start=\"kaputt\"><title>E</title></programme>"
      "<programme channel=\"nur.programme\" start=\"20031015060000 BST\" stop=\"x\"><title>F</title></programme>"
      "</tv>";
  // These ids differ from "ZDF.de" only in case, so G joins the first record; "Anders" is dropped
  // because that record already has names.
  const std::string second =
      "<tv><channel id=\"zdf.DE\"><display-name>Anders</display-name></channel>"
      "<programme channel=\"zdf.de\" start=\"20031018100000 +0200\" stop=\"20031018110000 +0200\"><title>G</title></programme>"
      "</tv>";
  testing::UtcZone utc;
  ListingSurvey survey(utc);
  for (const std::string* listing : {&first, &second}) {
    MemorySource input(*listing);
    XmltvError error;
    ASSERT_TRUE(survey.read(input, &error)) << error.reason;
  }
  ASSERT_EQ(survey.channels().size(), 3u);
  const SurveyedChannel& zdf = survey.channels()[0];
  EXPECT_EQ(zdf.id, "ZDF.de");
  EXPECT_EQ(zdf.display_names, (std::vector<std::string>{"ZDF", "Zweites"}));
  // A to E from the first listing and G from the second; E counts although its start cannot be
  // read.
  EXPECT_EQ(zdf.programmes, 6);
  EXPECT_EQ(zdf.unreadable_starts, 1);
  // B has no stop, C an empty one, and D stops an hour before it starts. E is not among them,
  // since an unreadable start returns before the stop is checked.
  EXPECT_EQ(zdf.without_stop, 3);
  // In UTC, A starts at 18:15 on the 15th and G, from the second listing, at 08:00 on the 18th.
  EXPECT_EQ(zdf.first_day, modified_julian_date(2003, 10, 15));
  EXPECT_EQ(zdf.last_day, modified_julian_date(2003, 10, 18));
  // A, B and C bring one form each, in that order; D and G repeat "+0200", and E returns before
  // its form is taken.
  EXPECT_EQ(zdf.zone_forms, (std::vector<std::string>{"+0200", "+0000", "ohne"}));
  EXPECT_EQ(survey.channels()[1].programmes, 0);
  // "ard.de" is defined but has no programmes, so its days keep their starting values, INT32_MAX
  // and INT32_MIN.
  EXPECT_GT(survey.channels()[1].first_day, survey.channels()[1].last_day);
  // No channel element defines this id: the record came from programme F, and the lookup folds
  // case.
  const SurveyedChannel* only_programmes = survey.find("NUR.programme");
  ASSERT_NE(only_programmes, nullptr);
  EXPECT_TRUE(only_programmes->display_names.empty());
  EXPECT_EQ(only_programmes->without_stop, 1);
  EXPECT_EQ(only_programmes->zone_forms, std::vector<std::string>{"BST"});
}

}  // namespace
}  // namespace korvan::channels
