#include "engine/line_delay.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

struct DelayCase {
  std::int32_t delay, slower, faster;
};

TEST(LineDelay, MinusSlowsByHalfPlusSpeedsByAThird) {
  const DelayCase cases[] = {
      {333, 500, 222},  // 499.5 rounds to the even 500
      {320, 480, 213},
      {1, 2, 1},  // 1.5 -> 2; 0.67 -> 1: plus cannot go below 1
      {0, 0, 0},
      {3, 4, 2},   // 4.5 -> 4
      {5, 8, 3},   // 7.5 -> 8; 3.33 -> 3
      {7, 10, 5},  // 10.5 -> 10; 4.67 -> 5
      {1500, 2250, 1000},
      {-3, -4, -2},
      // The product wraps around in 32 bits instead of overflowing.
      {800000000, -947483648, 533333333},
      {715827882, 1073741823, 477218588},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SlowerLineDelay(c.delay), c.slower) << "from " << c.delay;
    EXPECT_EQ(FasterLineDelay(c.delay), c.faster) << "from " << c.delay;
  }
}

}  // namespace
}  // namespace lumora
