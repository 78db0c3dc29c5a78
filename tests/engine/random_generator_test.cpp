/*
 * Pins the random generator and the star colour picker to fixed values. The generator cases seed
 * an object, then follow its state or its draws; the colour cases pass a millisecond of the day
 * straight to PickColor.
 */
#include "engine/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/star_colors.h"

namespace lumora {
namespace {

TEST(RandomGenerator, SeedSequenceFromZero) {
  RandomGenerator g;
  g.Seed(0);
  const std::uint32_t expected[] = {0x00000001, 0x08088406, 0xDC6DAC1F, 0x33DC589C, 0x45DE2B0D};
  for (std::uint32_t seed : expected) {
    // The draw is discarded: only the state it leaves behind counts, so the first expected value
    // follows one step from seed 0.
    g.Random(1);
    EXPECT_EQ(g.RandSeed(), seed);
  }
}

TEST(RandomGenerator, KnownDraws) {
  struct Case {
    std::uint32_t seed;
    std::int32_t range;
    std::vector<std::int32_t> draws;
  };
  // Draws scale the new state by the range: 0xDC6DAC1F is about 0.861 of 2^32, so range 100 gives
  // 86.
  const Case cases[] = {
      {0, 100, {0, 3, 86, 20, 27, 67, 31, 16}},
      {12345, 7, {2, 2, 0, 3, 4, 2, 3, 0}},
      {0xFFFFFFFF, 1, {0, 0, 0}},
      {99, 0, {0, 0}},
      // A negative range counts as its unsigned value.
      {5, -10, {673879064}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    RandomGenerator g;
    g.Seed(c.seed);
    std::vector<std::int32_t> got;
    for (size_t i = 0; i < c.draws.size(); ++i) got.push_back(g.Random(c.range));
    EXPECT_EQ(got, c.draws);
  }
}

TEST(StarColors, EachColourFromItsMillisecond) {
  const std::pair<std::int64_t, TColorValue> cases[] = {
      {0, 0xFFFFFF},  {5, 0xFF0000},  {10, 0x00FF00},  {14, 0x0000FF},       {19, 0xFF00FF},
      {23, 0xFFFF00}, {28, 0x00FFFF}, {999, 0x00FF00}, {45296789, 0x0000FF}, {86399999, 0xFFFF00},
  };
  for (const auto& [ms, colour] : cases) {
    EXPECT_EQ(PickColor(ms), colour) << ms << " ms";
    // A repeated call must not advance any hidden state.
    EXPECT_EQ(PickColor(ms), colour) << "again at " << ms << " ms";
  }
}

TEST(StarColors, AllSevenColoursEquallyLikelyOverTheDay) {
  std::map<TColorValue, int> counts;
  const int step = 7919;  // a prime stride through the day
  int total = 0;
  for (std::int64_t ms = 0; ms < 86400000; ms += step, ++total) ++counts[PickColor(ms)];
  // A colour never picked has no map entry, so the loop below would miss it.
  ASSERT_EQ(counts.size(), 7u);
  for (const auto& [colour, count] : counts) {
    EXPECT_NEAR(count, total / 7.0, total / 7.0 * 0.1) << std::hex << colour;
  }
}

}  // namespace
}  // namespace lumora
