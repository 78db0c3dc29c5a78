/*
 * Table-driven checks of the two directions between idle times and text: ParseIdleMinutes turns
 * decimal minutes into optional milliseconds, and IdleTimeText turns milliseconds into words. Each
 * table row is one input with its exact expected result.
 */
#include "idle/idle_minutes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumora {
namespace {

using std::chrono::milliseconds;

TEST(IdleMinutes, TextGivesTheTimeToTheNearestMillisecond) {
  // An empty optional means the text is refused. A minute is 60000 ms, so "0.05" gives 3000 ms;
  // both limits, 0.01 and 10000 minutes, are themselves accepted.
  const struct {
    const char* text;
    std::optional<milliseconds> time;
  } cases[] = {
      {"5", milliseconds(300000)},
      {"0.05", milliseconds(3000)},
      {"2.5", milliseconds(150000)},
      {"007", milliseconds(420000)},
      {"0.01", milliseconds(600)},          // the least
      {"10000", milliseconds(600000000)},   // the most
      {"0.0123456789", milliseconds(741)},  // 740.74 ms, rounded
      {"0.00001", std::nullopt},            // below the least
      {"0.009", std::nullopt},
      {"10000.001", std::nullopt},             // above the most
      {"99999999999999999999", std::nullopt},  // no overflow on the way
      {"0", std::nullopt},
      {"", std::nullopt},
      {".5", std::nullopt},
      {"5.", std::nullopt},
      {"1.2.3", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1e2", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"0x10", std::nullopt},
      {"off", std::nullopt},
  };
  for (const auto& c : cases) {
    // The quotes in the message make an empty text or a stray space visible when a row fails.
    EXPECT_EQ(ParseIdleMinutes(c.text), c.time) << "'" << c.text << "'";
  }
}

TEST(IdleMinutes, TimeInWords) {
  // A part that is zero is left out, and so are trailing zeros of the seconds: 61001 ms is one
  // minute and 1001 ms, hence "1 min 1.001 s".
  const struct {
    milliseconds time;
    const char* text;
  } cases[] = {
      {milliseconds(3000), "3 s"},
      {milliseconds(600), "0.6 s"},
      {milliseconds(1250), "1.25 s"},
      {milliseconds(60000), "1 min"},
      {milliseconds(150000), "2 min 30 s"},
      {milliseconds(600000000), "10000 min"},
      {milliseconds(61001), "1 min 1.001 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(IdleTimeText(c.time), c.text) << c.time.count();
}

}  // namespace
}  // namespace lumora
