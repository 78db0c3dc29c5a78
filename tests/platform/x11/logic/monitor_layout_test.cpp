/*
 * Tests the two steps from what the display reports to what goes where. ChooseMonitors turns the
 * monitors of RandR, the heads of Xinerama and the screen size into a list of rectangles with the
 * index of the primary; LayOutScreen turns such a list into the form's place and the dark covers.
 * Each step has its own table of cases, and the second builds its input by hand, so a failure
 * points at one step alone.
 */
#include "platform/x11/logic/monitor_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "drawing/printers.h"

namespace lumora {
namespace {

// Right and bottom are exclusive: this monitor ends at 1280, where the next begins, and they share
// no pixel.
constexpr TRect kLeft{0, 0, 1280, 800};
constexpr TRect kRight{1280, 0, 2560, 800};
constexpr TSize kWide{2560, 800};

TEST(MonitorLayoutTest, ChoosesTheMonitorsAndThePrimary) {
  struct Case {
    const char* name;
    std::vector<ReportedMonitor> randr;
    std::vector<TRect> xinerama;
    TSize screen;
    std::vector<TRect> monitors;
    // An index into the expected monitors, not into the reported ones: when the first of two is
    // cut and the second, flagged as primary, is left out, it is 0.
    std::size_t primary;
  };
  // In the corner case RandR's only monitor starts at 1280,0 as kRight does, so head 1 is the
  // primary although the sizes differ. In the cut case 2000 to 3000 becomes 2000 to 2560, where
  // the screen ends. A rectangle with a height but no width, as {0, 0, 0, 9}, counts as empty.
  const Case cases[] = {
      {"neither extension: the whole screen", {}, {}, kWide, {{0, 0, 2560, 800}}, 0},
      {"RandR's primary, wherever it is listed",
       {{kLeft, false}, {kRight, true}},
       {kLeft, kRight},
       kWide,
       {kLeft, kRight},
       1},
      {"RandR without a primary: its first",
       {{kRight, false}, {kLeft, false}},
       {},
       kWide,
       {kRight, kLeft},
       0},
      {"a nested server: Xinerama has more heads than RandR has monitors",
       {{kLeft, true}},
       {kLeft, kRight},
       kWide,
       {kLeft, kRight},
       0},
      {"Xinerama's heads, with the head at RandR's primary's corner as the primary",
       {{{1280, 0, 1920, 480}, true}},
       {kLeft, kRight},
       kWide,
       {kLeft, kRight},
       1},
      {"Xinerama alone: its first head", {}, {kRight, kLeft}, kWide, {kRight, kLeft}, 0},
      {"mirrored outputs count once",
       {{kLeft, false}, {kLeft, true}, {kRight, false}},
       {},
       kWide,
       {kLeft, kRight},
       0},
      {"a monitor past the screen is cut to it, one outside it left out",
       {{{2000, 0, 3000, 800}, false}, {{3000, 0, 4000, 800}, true}},
       {},
       kWide,
       {{2000, 0, 2560, 800}},
       0},
      {"only empty monitors: the whole screen",
       {{{5, 5, 5, 5}, true}},
       {{0, 0, 0, 9}},
       kWide,
       {{0, 0, 2560, 800}},
       0},
  };
  for (const Case& c : cases) {
    const ScreenMonitors layout = ChooseMonitors(c.randr, c.xinerama, c.screen);
    // Stops the test on a wrong count, so the loop below cannot index past a shorter result.
    ASSERT_EQ(layout.Monitors.size(), c.monitors.size()) << c.name;
    for (std::size_t i = 0; i < c.monitors.size(); ++i)
      EXPECT_TRUE(layout.Monitors[i] == c.monitors[i]) << c.name << ": monitor " << i;
    EXPECT_EQ(layout.Primary, c.primary) << c.name;
  }
}

// The form goes on the chosen primary and every other monitor is dark
// where the form does not show, by the rule the Windows front end follows.
TEST(MonitorLayoutTest, TheFormOnThePrimaryTheRestDark) {
  // A 1280 x 800 monitor overlapping the primary's right part.
  constexpr TRect kOverlap{960, 0, 2240, 800};
  struct Case {
    const char* name;
    ScreenMonitors monitors;
    TRect form;
    std::vector<TRect> dark;
  };
  // The covers are what the primary leaves free: with kLeft as primary, kOverlap's 960 to 2240
  // keeps 1280 to 2240; with the roles swapped, kLeft keeps 0 to 960. The smaller mirror has
  // nothing left over, so it gets no cover.
  const Case cases[] = {
      {"one monitor", {{kLeft}, 0}, kLeft, {}},
      {"two side by side, the first primary", {{kLeft, kRight}, 0}, kLeft, {kRight}},
      {"two side by side, the second primary", {{kLeft, kRight}, 1}, kRight, {kLeft}},
      {"a second monitor overlapping the primary: dark beside it",
       {{kLeft, kOverlap}, 0},
       kLeft,
       {{1280, 0, 2240, 800}}},
      {"the primary overlapping the second one",
       {{kLeft, kOverlap}, 1},
       kOverlap,
       {{0, 0, 960, 800}}},
      {"a smaller mirror inside the primary stays lit", {{kLeft, {0, 0, 1024, 768}}, 0}, kLeft, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MonitorLayout layout = LayOutScreen(c.monitors);
    EXPECT_EQ(layout.Primary, c.form);
    EXPECT_EQ(layout.Covers, c.dark);
  }
}

}  // namespace
}  // namespace lumora
