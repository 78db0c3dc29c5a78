#include "platform/common/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumora {
namespace {

using namespace std::chrono_literals;
using TimePoint = TimerQueue::TimePoint;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// A front end on a virtual clock, run as the real ones run: it sleeps until
// the pacer's next wake-up or the next input, runs the expiries due, then the
// input, and shows what changed when the pacer says so. Every expiry
// "draws", so it has something to show.
class VirtualFrontEnd {
 public:
  struct Seen {
    char name;
    microseconds at;    // the time the handler saw
    microseconds wake;  // the wake-up it ran in
  };

  void Timer(char name, std::uint32_t ms) {
    queue.Start(&keys[name], ms, [this, name] {
      seen.push_back({name, Us(queue.Now()), Us(now)});
      changed = true;
    });
  }
  void Input(microseconds at, std::function<void()> handle) {
    inputs.push_back({t0 + at, std::move(handle)});
  }
  // The process is not scheduled from `from` to `to`.
  void Stall(milliseconds from, milliseconds to) { stalls.push_back({t0 + from, t0 + to}); }

  void RunUntil(milliseconds end) {
    for (int guard = 0; guard < 100000; ++guard) {
      const std::optional<TimePoint> wake = pacer.NextWake(changed);
      TimePoint t = wake ? std::max(*wake, now) : TimePoint::max();
      if (!inputs.empty() && inputs.front().first < t) t = inputs.front().first;
      for (const auto& [from, to] : stalls) {
        if (t >= from && t < to) t = to;
      }
      if (t > t0 + end) return;
      now = t;
      wakeTimes.push_back(Us(now));
      const std::size_t ran = queue.RunDue();
      while (!inputs.empty() && inputs.front().first <= now) {
        inputs.front().second();
        inputs.pop_front();
      }
      if (pacer.ShowNow(now, changed, ran)) {
        frames.push_back(Us(now));
        changed = false;
      }
    }
    FAIL() << "the front end never slept";
  }

  microseconds Us(TimePoint t) const { return std::chrono::duration_cast<microseconds>(t - t0); }
  // The times the handlers of one timer saw up to a time, in ms.
  std::vector<std::int64_t> SeenBy(char name, milliseconds until) const {
    std::vector<std::int64_t> ms;
    for (const Seen& s : seen) {
      if (s.name == name && s.at <= until)
        ms.push_back(std::chrono::duration_cast<milliseconds>(s.at).count());
    }
    return ms;
  }
  // The wake-ups up to a time.
  int WakesBy(milliseconds until) const {
    return int(std::count_if(wakeTimes.begin(), wakeTimes.end(),
                             [until](microseconds t) { return t <= until; }));
  }

  TimePoint t0 = TimePoint() + 1h;
  TimePoint now = t0;
  TimerQueue queue{[this] { return now; }};
  FramePacer pacer{queue};
  std::map<char, int> keys;
  bool changed = false;
  std::vector<microseconds> wakeTimes;
  std::vector<Seen> seen;
  std::vector<microseconds> frames;
  std::deque<std::pair<TimePoint, std::function<void()>>> inputs;
  std::vector<std::pair<TimePoint, TimePoint>> stalls;
};

// Every expiry of the grid, each once, each seeing its own due time, in
// order of due time across the timers; none before its time, none held
// longer than a frame; frames at least a frame apart; and the wake-ups in a
// second: the frames for timers shorter than a frame (the clock's ticks
// among them), each expiry for the others.
TEST(FramePacerTest, TimersAloneAndWithTheClockRunAtTheirRateInFewWakeUps) {
  struct Case {
    std::vector<std::uint32_t> intervals;
    int maxWakes;
  } cases[] = {
      {{1}, 63},       {{5}, 63},       {{15}, 63},      {{16}, 62},
      {{17}, 58},      {{333}, 3},      {{1, 125}, 63},  {{5, 125}, 63},
      {{15, 125}, 63}, {{16, 125}, 70}, {{17, 125}, 66}, {{333, 125}, 11},
  };
  for (const Case& c : cases) {
    std::string label;
    VirtualFrontEnd fe;
    for (std::uint32_t ms : c.intervals) {
      fe.Timer(ms == 125 ? 'c' : 't', ms);
      label += std::to_string(ms) + " ms ";
    }
    // The ticks of the second are all run by the end of the frame after it.
    fe.RunUntil(1000ms + FramePacer::kFrame);
    for (std::uint32_t ms : c.intervals) {
      std::vector<std::int64_t> grid;
      for (std::int64_t due = ms; due <= 1000; due += ms) grid.push_back(due);
      EXPECT_EQ(fe.SeenBy(ms == 125 ? 'c' : 't', 1000ms), grid) << label;
    }
    for (std::size_t i = 0; i < fe.seen.size(); ++i) {
      const VirtualFrontEnd::Seen& s = fe.seen[i];
      if (i > 0) {
        EXPECT_LE(fe.seen[i - 1].at, s.at) << label << "at " << s.at.count();
      }
      EXPECT_GE(s.wake, s.at) << label;
      EXPECT_LT(s.wake - s.at, FramePacer::kFrame) << label;
    }
    for (std::size_t i = 1; i < fe.frames.size(); ++i)
      EXPECT_GE(fe.frames[i] - fe.frames[i - 1], FramePacer::kFrame) << label;
    EXPECT_LE(fe.WakesBy(1000ms), c.maxWakes) << label;
  }
}

// At a slow pace each edge is shown in the wake-up of its tick.
TEST(FramePacerTest, AChangeIsShownAtOnceWhenNoFrameWasShownWithinAFrame) {
  for (std::uint32_t ms : {16u, 17u, 333u}) {
    VirtualFrontEnd fe;
    fe.Timer('t', ms);
    fe.RunUntil(1000ms);
    ASSERT_EQ(fe.frames.size(), fe.seen.size()) << ms;
    EXPECT_EQ(fe.WakesBy(1000ms), int(fe.seen.size())) << ms;
    for (std::size_t i = 0; i < fe.seen.size(); ++i) EXPECT_EQ(fe.frames[i], fe.seen[i].at) << ms;
  }
}

// A stall: up to 100 ms of owed expiries of the line timer are made up, the
// clock makes up its last one only, and both go on on their grid.
TEST(FramePacerTest, AStallIsMadeUpForAtMost100Ms) {
  {
    VirtualFrontEnd fe;
    fe.Timer('t', 1);
    fe.Timer('c', 125);
    fe.Stall(200ms, 250ms);
    fe.RunUntil(1016ms);
    EXPECT_EQ(fe.SeenBy('t', 1000ms).size(), 1000u);
    EXPECT_EQ(fe.SeenBy('c', 1000ms),
              (std::vector<std::int64_t>{125, 250, 375, 500, 625, 750, 875, 1000}));
  }
  {
    VirtualFrontEnd fe;
    fe.Timer('t', 1);
    fe.Timer('c', 125);
    fe.Stall(200ms, 1200ms);
    fe.RunUntil(1516ms);
    const std::vector<std::int64_t> ticks = fe.SeenBy('t', 1500ms);
    // Up to the last frame before the stall, then the last 100 ms of it.
    const auto before = std::size_t(
        std::count_if(ticks.begin(), ticks.end(), [](std::int64_t t) { return t < 200; }));
    EXPECT_GE(before, 184u);
    ASSERT_EQ(ticks.size(), before + 400);
    EXPECT_EQ(ticks[before - 1], std::int64_t(before));
    EXPECT_EQ(ticks[before], 1101);
    EXPECT_EQ(ticks.back(), 1500);
    EXPECT_EQ(fe.SeenBy('c', 1500ms), (std::vector<std::int64_t>{125, 1125, 1250, 1375, 1500}));
  }
}

// Input in the middle of a frame is handled at once, after the expiries that
// fell due before it and before those after it; a timer it restarts runs
// from then on its new interval.
TEST(FramePacerTest, InputMidFrameComesAfterTheExpiriesDueBeforeIt) {
  VirtualFrontEnd fe;
  fe.Timer('t', 1);
  fe.Input(200500us, [&fe] {
    fe.seen.push_back({'k', fe.Us(fe.queue.Now()), fe.Us(fe.now)});
    fe.Timer('t', 2);
  });
  fe.RunUntil(256ms);
  std::size_t key = 0;
  while (key < fe.seen.size() && fe.seen[key].name != 'k') ++key;
  ASSERT_LT(key, fe.seen.size());
  EXPECT_EQ(fe.seen[key].wake, 200500us);
  EXPECT_EQ(fe.seen[key].at, 200500us);
  EXPECT_EQ(fe.seen[key - 1].at, 200000us);
  ASSERT_LT(key + 1, fe.seen.size());
  // Then every 2 ms from the key on.
  for (std::size_t i = key + 1; i < fe.seen.size(); ++i)
    EXPECT_EQ(fe.seen[i].at, 202500us + (i - key - 1) * 2ms);
  EXPECT_GE(fe.seen.back().at, 238500us);
  // The input's change is shown with the next frame, not before it.
  for (std::size_t i = 1; i < fe.frames.size(); ++i)
    EXPECT_GE(fe.frames[i] - fe.frames[i - 1], FramePacer::kFrame);
}

}  // namespace
}  // namespace lumora
