/*
 * Runs scripted sequences of presses, releases and cancels through a click tracker and compares
 * the clicks that come out. A click needs a press and the next release on the same surface, with
 * no cancel between them. Whatever its outcome, a release uses up the press.
 */
#include "platform/common/click_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

// Surfaces 1 and 2; 0 is over none of them.
struct Step {
  enum Kind { Press, Release, Cancel } kind;
  // The default lets a Cancel step leave out its surface, which the loop does not read for that
  // kind.
  int surface = 0;
};

TEST(ClickTrackerTest, PressAndReleaseOnOneSurfaceMakeAClick) {
  using K = Step::Kind;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> clicked;  // the surface of each release that made a click
  } cases[] = {
      {"pressed and released on one surface", {{K::Press, 1}, {K::Release, 1}}, {1}},
      {"released on another surface", {{K::Press, 1}, {K::Release, 2}}, {}},
      {"released over none", {{K::Press, 1}, {K::Release, 0}}, {}},
      {"a release without a press", {{K::Release, 1}}, {}},
      {"a press over none", {{K::Press, 0}, {K::Release, 0}}, {}},
      {"the capture lost in between", {{K::Press, 1}, {K::Cancel}, {K::Release, 1}}, {}},
      {"cancelled with no press: the next click counts",
       {{K::Cancel}, {K::Press, 2}, {K::Release, 2}},
       {2}},
      {"a release ends the press: a second release is no click",
       {{K::Press, 1}, {K::Release, 1}, {K::Release, 1}},
       {1}},
      {"a failed release ends the press too",
       {{K::Press, 1}, {K::Release, 2}, {K::Release, 1}},
       {}},
      {"a later press replaces one whose release was lost",
       {{K::Press, 1}, {K::Press, 2}, {K::Release, 1}, {K::Press, 2}, {K::Release, 2}},
       {2}},
      {"clicks one after the other",
       {{K::Press, 1}, {K::Release, 1}, {K::Press, 2}, {K::Release, 2}},
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tracker for each case keeps a press left pending by one script out of the next.
    ClickTracker<int> clicks;
    std::vector<int> clicked;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case K::Press:
          clicks.Press(step.surface);
          break;
        case K::Release:
          // Release alone reports clicks. In the lost-release case, presses on 1 and then 2 leave
          // 2 pending, so the release on 1 fails and ends that press; the last press and release
          // on 2 give {2}.
          if (clicks.Release(step.surface)) clicked.push_back(step.surface);
          break;
        case K::Cancel:
          clicks.Cancel();
          break;
      }
    }
    EXPECT_EQ(clicked, c.clicked);
  }
}

}  // namespace
}  // namespace lumora
