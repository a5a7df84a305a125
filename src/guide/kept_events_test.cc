// The kept events of a stream and their descriptor loops, through many
// sightings of changing size.
#include "guide/kept_events.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace korvan {
namespace {

std::vector<std::uint8_t> loop_for(std::uint64_t key, int sighting) {
  // Sizes that grow and shrink from sighting to sighting, so that copies
  // move to the end, stay in place and leave room behind.
  const std::size_t size = (key * 37 + static_cast<std::uint64_t>(sighting) * 101) % 900;
  std::vector<std::uint8_t> loop(size);
  for (std::size_t i = 0; i < size; ++i) loop[i] = static_cast<std::uint8_t>(key + i + static_cast<std::uint64_t>(sighting));
  return loop;
}

TEST(KeptEvents, EveryEventKeepsItsLastLoopWhileTheBlockIsPacked) {
  KeptEvents kept;
  std::map<std::uint64_t, std::vector<std::uint8_t>> expected;
  // 3,000 events seen 20 times: some 27 MB of loops pass, several packings.
  for (int sighting = 0; sighting < 20; ++sighting) {
    for (std::uint64_t key = 0; key < 3000; ++key) {
      const std::uint64_t k = key << 16 | (key * 7 % 65536);
      KeptEvents::Event& event = kept.find_or_add(k);
      ASSERT_EQ(event.key, k);
      event.order = static_cast<std::uint64_t>(sighting);
      expected[k] = loop_for(key, sighting);
      kept.set_loop(event, expected[k]);
    }
  }
  // A loop seen again byte for byte is no change; one byte more or other is.
  KeptEvents::Event& again = kept.find_or_add(std::uint64_t{5} << 16 | 35);
  std::vector<std::uint8_t> loop = expected[again.key];
  ASSERT_FALSE(loop.empty());
  EXPECT_FALSE(kept.set_loop(again, loop));
  loop.back() ^= 1;
  EXPECT_TRUE(kept.set_loop(again, loop));
  loop.push_back(0);
  EXPECT_TRUE(kept.set_loop(again, loop));
  expected[again.key] = loop;
  ASSERT_EQ(kept.events().size(), expected.size());
  for (const KeptEvents::Event& event : kept.events()) {
    const auto loop = kept.loop_of(event);
    EXPECT_EQ(std::vector<std::uint8_t>(loop.begin(), loop.end()), expected[event.key]) << event.key;
    EXPECT_EQ(event.order, 19u);
  }
  EXPECT_NE(kept.find(std::uint64_t{5} << 16 | 35), nullptr);
  EXPECT_EQ(kept.find(std::uint64_t{5} << 16 | 36), nullptr);
  kept.clear();
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(kept.find(std::uint64_t{5} << 16 | 35), nullptr);
}

// An event without descriptors has an empty loop, also before any block
// of loops exists.
TEST(KeptEvents, AnEmptyLoopNeedsNoBlock) {
  KeptEvents kept;
  KeptEvents::Event& event = kept.find_or_add(1);
  EXPECT_FALSE(kept.set_loop(event, {}));
  EXPECT_TRUE(kept.loop_of(event).empty());
}

}  // namespace
}  // namespace korvan
