#include "platform/x11/timer_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

using namespace std::chrono_literals;
using Clock = TimerQueue::Clock;

class TimerQueueTest : public ::testing::Test {
 protected:
  // Starts a timer that records its name on each expiry.
  void Start(const void* key, std::uint32_t ms, char name) {
    queue.Start(key, ms, [this, name] { fired.push_back(name); }, t0);
  }
  void FireAt(Clock::duration after) { queue.FireDue(t0 + after, [] { return false; }); }

  TimerQueue queue;
  Clock::time_point t0 = Clock::time_point() + 1h;
  std::vector<char> fired;
  int a = 0, b = 0;
};

TEST_F(TimerQueueTest, NothingIsDueBeforeTheInterval) {
  EXPECT_FALSE(queue.NextDue());
  Start(&a, 50, 'a');
  EXPECT_EQ(*queue.NextDue(), t0 + 50ms);
  FireAt(49ms);
  EXPECT_TRUE(fired.empty());
  FireAt(50ms);
  EXPECT_EQ(fired, std::vector<char>{'a'});
  EXPECT_EQ(*queue.NextDue(), t0 + 100ms);
}

// A late wake-up: a short interval delivers the expiries it missed, up to
// 100 ms of them; a long one fires once and skips the rest.
TEST_F(TimerQueueTest, LateWakeUpsDeliverMissedShortTicksOnly) {
  struct Case {
    std::uint32_t interval;
    Clock::duration late;
    std::size_t expected;
  } cases[] = {
      {1, 10ms, 10},    // precise: every missed tick
      {1, 1s, 100},     // precise, after a stall: at most 100 ms of them
      {10, 35ms, 3},    //
      {50, 175ms, 1},   // coarse: once
  };
  for (const Case& c : cases) {
    fired.clear();
    queue.Clear();
    Start(&a, c.interval, 'a');
    FireAt(c.late);
    EXPECT_EQ(fired.size(), c.expected) << c.interval << " ms";
    EXPECT_GT(*queue.NextDue(), t0 + c.late) << c.interval << " ms";
  }
}

TEST_F(TimerQueueTest, EarliestFiresFirstAndHandlersMayStopOthers) {
  Start(&b, 30, 'b');
  queue.Start(&a, 20, [this] {
    fired.push_back('a');
    queue.Stop(&b);
  }, t0);
  FireAt(40ms);
  EXPECT_EQ(fired, std::vector<char>{'a'});  // b was stopped before its turn
  EXPECT_EQ(*queue.NextDue(), t0 + 60ms);
}

TEST_F(TimerQueueTest, ARestartInsideTheHandlerDropsTheOwedTicks) {
  queue.Start(&a, 1, [this] {
    fired.push_back('a');
    queue.Start(&a, 1, [this] { fired.push_back('r'); }, t0 + 10ms);
  }, t0);
  FireAt(10ms);
  EXPECT_EQ(fired, std::vector<char>{'a'});
  EXPECT_EQ(*queue.NextDue(), t0 + 11ms);
}

TEST_F(TimerQueueTest, StopEndsTheRound) {
  Start(&a, 1, 'a');
  queue.FireDue(t0 + 10ms, [this] { return fired.size() == 3; });
  EXPECT_EQ(fired.size(), 3u);
}

}  // namespace
}  // namespace lumora
