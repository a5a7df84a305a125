/*
 * Pins the coverage figures to hand-computed numbers. Two of the tests run an image built in
 * memory through check_image, pass the decoded contents to measure_coverage and compare both the
 * raw counts and the German summary line. The third calls event_span directly with hand-made
 * records, because it needs no image to show how an event is cut at midnight.
 */
#include "check/coverage.h"

#include <gtest/gtest.h>

#include "check/image_validator.h"
#include "check/test_image_builder.h"

namespace korvan::check {
namespace {

using test_images::build_test_image;

ImageCoverage coverage_of(const std::vector<std::uint8_t>& bytes) {
  const ImageCheck check = check_image(bytes);
  EXPECT_TRUE(check.valid());
  return measure_coverage(check.contents);
}

TEST(ImageCoverage, FindsTheKnownGapOverlapAndDays) {
  const ImageCoverage coverage = coverage_of(build_test_image(test_images::gaps_and_overlaps_image()));
  // Stops the test here on a wrong count, since the indexing below needs both services.
  ASSERT_EQ(coverage.services.size(), 2u);

  const ServiceCoverage& first = coverage.services[0];
  EXPECT_EQ(first.service_id, 28006);
  EXPECT_EQ(first.first_day, 53000);
  EXPECT_EQ(first.last_day, 53001);
  EXPECT_EQ(first.days_held, 2);
  EXPECT_EQ(first.events, 5u);
  EXPECT_EQ(first.fewest_events_per_day, 1u);
  EXPECT_EQ(first.most_events_per_day, 4u);
  // 06:00-07:30, 08:00-08:45 with 08:30 inside it, 12:00-13:30.
  EXPECT_EQ(first.longest_gap, 3 * 60 + 15);
  EXPECT_EQ(first.longest_gap_day, 53000);
  EXPECT_EQ(first.longest_gap_start, 8 * 60 + 45);
  EXPECT_EQ(first.overlaps, 1u);

  // A point at the start of another event neither overlaps it nor leaves a gap.
  const ServiceCoverage& second = coverage.services[1];
  EXPECT_EQ(second.service_id, 28007);
  EXPECT_EQ(second.days_held, 1);
  EXPECT_EQ(second.fewest_events_per_day, 2u);
  EXPECT_EQ(second.longest_gap, 0);
  EXPECT_EQ(second.overlaps, 0u);

  // Days are distinct dates, day groups are summed per service: 2 + 1 = 3 groups on only 2 dates.
  EXPECT_EQ(coverage.service_count, 2u);
  EXPECT_EQ(coverage.days, 2);
  EXPECT_EQ(coverage.day_groups, 3u);
  EXPECT_EQ(coverage.events, 7u);
  // The 83 characters end right behind "belegt", so the percentages are left out of this
  // comparison.
  EXPECT_EQ(coverage_summary(coverage).substr(0, 83),
            "2 Sender, 3 Sendetage, 2 Tage vom 2003-12-27 bis 2003-12-28, 7 Sendetermine; belegt");
}

TEST(ImageCoverage, MeasuresAgainstTheCapacityLimits) {
  const ImageCheck check = check_image(test_images::worked_example_bytes());
  const ImageCoverage coverage = measure_coverage(check.contents);
  // 34 bytes of index plus 20 of title records.
  EXPECT_EQ(coverage.title_index_bytes, 34u + 20u);
  EXPECT_EQ(coverage.title_index_limit, 458719u);
  EXPECT_EQ(coverage.description_bytes, 16u);
  EXPECT_EQ(coverage.description_limit, 2097088u);
  EXPECT_EQ(coverage_summary(coverage),
            "1 Sender, 1 Sendetag, 1 Tag vom 2003-10-15 bis 2003-10-15, 1 Sendetermin; "
            "belegt: Index und Titel 0,0 %, Beschreibungen 0,0 %");
  // Half the limit is 229359.5, so this value lies just above it and still reads as 50,0.
  EXPECT_EQ(share_of_limit(229360, 458719), "50,0 %");
  EXPECT_EQ(share_of_limit(458719, 458719), "100,0 %");
}

TEST(ImageCoverage, EventSpansEndAtMidnightAndPointsHaveNoLength) {
  TitleRecord long_film;
  long_film.duration_hours = 2;
  long_film.duration_minutes = 30;
  const TitleRecord point;
  IndexEvent late;
  late.hour = 23;
  // 23:00 plus 2:30 would end at minute 1530; the span is held to 1440 and flagged.
  const EventSpan cut = event_span(late, &long_film);
  EXPECT_EQ(cut.start, 23 * 60);
  EXPECT_EQ(cut.end, kMinutesPerDay);
  EXPECT_TRUE(cut.past_midnight);
  const EventSpan at_point = event_span(late, &point);
  EXPECT_EQ(at_point.end, at_point.start);
  EXPECT_FALSE(at_point.past_midnight);
  EXPECT_EQ(event_span(late, nullptr).end, 23 * 60);
}

}  // namespace
}  // namespace korvan::check
