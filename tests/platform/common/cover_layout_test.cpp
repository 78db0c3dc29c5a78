/*
 * Checks how a list of monitors is split into one primary rectangle and the rectangles that cover
 * the rest. The primary is the first flagged monitor that has an area, else the one at the origin,
 * else the first listed, else the fallback. Covers never overlap the primary: mirrors and monitors
 * inside it yield none, and a monitor that partly overlaps it is cut into bands.
 */
#include "platform/common/cover_layout.h"

#include <gtest/gtest.h>

#include "drawing/printers.h"

namespace lumora {
namespace {

// Differs from every primary the other cases expect, so a fallback used by mistake shows up.
constexpr TRect kFallback{0, 0, 1024, 768};
// Side-by-side 1280 x 800 heads, as a nested two-head server shows them.
constexpr TRect kLeft{0, 0, 1280, 800};
// Begins at x 1280, where kLeft ends. Right and bottom edges are exclusive, so the two heads only
// touch and this one is covered whole.
constexpr TRect kRight{1280, 0, 2560, 800};
// A 1920 x 1080 primary with monitors left of it, above it and overlapping it.
constexpr TRect kMain{0, 0, 1920, 1080};
constexpr TRect kWest{-1280, 0, 0, 1024};
constexpr TRect kNorth{0, -768, 1024, 0};
// Shares x 1600 to 1920 with kMain, which leaves one band from 1920 to 2880 at its full height of
// 1024.
constexpr TRect kOverlap{1600, 0, 2880, 1024};
// A monitor reaching over the primary's left and bottom edges.
constexpr TRect kSouthWest{-640, 540, 960, 1440};
// A monitor around the primary on every side.
constexpr TRect kAround{-100, -50, 2020, 1130};

TEST(MonitorLayoutTest, PrimaryAndCovers) {
  struct Case {
    const char* what;
    std::vector<MonitorArea> monitors;
    TRect primary;
    // Covers follow the order of the monitors, and the bands of one monitor run top, left, right,
    // bottom. Top and bottom bands take the monitor's full width, while side bands span only the
    // rows shared with the primary. For kSouthWest the left band therefore stops at y 1080, and
    // the bottom band goes on from there to 1440 across x -640 to 960.
    std::vector<TRect> covers;
  } cases[] = {
      {"no monitor listed: the fallback", {}, kFallback, {}},
      {"one monitor", {{kMain, true}}, kMain, {}},
      {"two heads, the first primary", {{kLeft, true}, {kRight, false}}, kLeft, {kRight}},
      {"the primary listed last, others at negative coordinates",
       {{kWest, false}, {kNorth, false}, {kMain, true}},
       kMain,
       {kWest, kNorth}},
      {"none flagged: the one at the origin", {{kRight, false}, {kLeft, false}}, kLeft, {kRight}},
      {"none flagged and none at the origin: the first",
       {{kWest, false}, {kNorth, false}},
       kWest,
       {kNorth}},
      {"two flagged: the first", {{kRight, true}, {kLeft, true}}, kRight, {kLeft}},
      {"a flagged monitor of no area is no monitor",
       {{{0, 0, 0, 0}, true}, {kLeft, false}, {kRight, false}, {{5000, 0, 5000, 800}, false}},
       kLeft,
       {kRight}},
      {"a mirror of the primary gets no cover", {{kMain, true}, {kMain, false}}, kMain, {}},
      {"a smaller mirror inside the primary gets none",
       {{kMain, true}, {{0, 0, 1024, 768}, false}},
       kMain,
       {}},
      {"mirrored secondaries get one cover",
       {{kRight, false}, {kLeft, true}, {kRight, false}},
       kLeft,
       {kRight}},
      {"a monitor overlapping the primary is covered where the primary is not",
       {{kMain, true}, {kOverlap, false}},
       kMain,
       {{1920, 0, 2880, 1024}}},
      {"the overlapping monitor listed first, and its mirror",
       {{kOverlap, false}, {kMain, true}, {kOverlap, false}},
       kMain,
       {{1920, 0, 2880, 1024}}},
      {"an overlap across two edges: the band left of the primary and the one below",
       {{kMain, true}, {kSouthWest, false}},
       kMain,
       {{-640, 540, 0, 1080}, {-640, 1080, 960, 1440}}},
      {"a monitor around the primary: four bands",
       {{kMain, true}, {kAround, false}},
       kMain,
       {{-100, -50, 2020, 0}, {-100, 0, 0, 1080}, {1920, 0, 2020, 1080}, {-100, 1080, 2020, 1130}}},
      {"overlapping and separate monitors together, in their order",
       {{kWest, false}, {kMain, true}, {kOverlap, false}},
       kMain,
       {kWest, {1920, 0, 2880, 1024}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case passes the fallback, though only the empty list may return it.
    const MonitorLayout layout = LayOutMonitors(c.monitors, kFallback);
    EXPECT_EQ(layout.Primary, c.primary);
    // Comparing whole vectors also checks count and order, so a second cover for a mirrored
    // monitor fails.
    EXPECT_EQ(layout.Covers, c.covers);
  }
}

}  // namespace
}  // namespace lumora
