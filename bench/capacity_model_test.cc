#include "capacity_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvan::bench {
namespace {

const EventPlace kZdf{1, 1079, 28006, 52927};

std::vector<EventPlace> events_on_one_day(long count) {
  return std::vector<EventPlace>(static_cast<size_t>(count), kZdf);
}

TEST(CapacityModel, CountsTitleRecordsRepeatsAndIndexGroups) {
  CapacityModel model;
  EXPECT_EQ(model.index_size(), 14);
  const TitleKey nachtzug = movieguide_title_key("Nachtzug", "Teil 1", 4, 1, 45);
  EXPECT_EQ(model.commit(nachtzug, events_on_one_day(1)), CommitOutcome::kNewTitle);
  EXPECT_EQ(model.index_size(), 34);
  EXPECT_EQ(model.title_pool_length(), 20);

  // Same key on another day and another network: a repeat with new groups.
  const EventPlace other_day{1, 1079, 28006, 52928};
  const EventPlace premiere{133, 2, 10, 52927};
  EXPECT_EQ(model.commit(nachtzug, std::vector<EventPlace>{other_day, premiere}),
            CommitOutcome::kRepeat);
  EXPECT_EQ(model.index_size(), 34 + 4 + 6 + 6 + 4 + 4 + 6);
  EXPECT_EQ(model.title_pool_length(), 20);
  EXPECT_EQ(model.repeat_count(), 1);

  // Without air times nothing is stored, but a repeat still counts.
  EXPECT_EQ(model.commit(movieguide_title_key("Neu", "", 0, 1, 0), {}), CommitOutcome::kNoEvent);
  EXPECT_EQ(model.commit(nachtzug, {}), CommitOutcome::kNoEvent);
  EXPECT_EQ(model.repeat_count(), 2);
  EXPECT_EQ(model.title_count(), 1);
  EXPECT_EQ(model.event_count(), 3);
}

// One title "A" with n events on one day leaves an index of 28 + 6n bytes
// and a title pool of 6 bytes; the next title "B" needs 6 + 1 + 6 = 13.
// It is refused once 13 + 28 + 6n exceeds 458719.
TEST(CapacityModel, RefusesExactlyWhereTheExactTestFails) {
  for (const long events : {76446L, 76447L}) {
    CapacityModel model;
    ASSERT_EQ(model.commit(movieguide_title_key("A", "", 0, 1, 0), events_on_one_day(events)),
              CommitOutcome::kNewTitle);
    const CommitOutcome next = model.commit(movieguide_title_key("B", "", 0, 1, 0), events_on_one_day(1));
    EXPECT_EQ(next, events == 76446 ? CommitOutcome::kNewTitle : CommitOutcome::kRefused) << events;
    EXPECT_EQ(model.refused(), events == 76447);
  }
}

}  // namespace
}  // namespace korvan::bench
