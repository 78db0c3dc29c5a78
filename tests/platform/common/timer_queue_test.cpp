#include "platform/common/timer_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

using namespace std::chrono_literals;
using TimePoint = TimerQueue::TimePoint;

// The queue on a virtual clock; handlers record their name and the time
// they saw, in ms.
class TimerQueueTest : public ::testing::Test {
 protected:
  struct Run {
    char name;
    std::int64_t at;
    bool operator==(const Run& o) const { return name == o.name && at == o.at; }
  };

  std::int64_t Ms(TimePoint t) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - t0).count();
  }
  void Start(const void* key, std::uint32_t ms, char name) {
    queue.Start(key, ms, [this, name] { Record(name); });
  }
  void Record(char name) { runs.push_back({name, Ms(queue.Now())}); }
  std::size_t RunAt(std::chrono::milliseconds at) {
    now = t0 + at;
    return queue.RunDue();
  }

  TimePoint t0 = TimePoint() + 1h;
  TimePoint now = t0;
  TimerQueue queue{[this] { return now; }};
  std::vector<Run> runs;
  int a = 0, b = 0;
};

TEST_F(TimerQueueTest, NothingRunsBeforeItsTimeAndEachRunSeesItsDueTime) {
  EXPECT_FALSE(queue.NextDue());
  Start(&a, 50, 'a');
  EXPECT_EQ(*queue.NextDue(), t0 + 50ms);
  EXPECT_EQ(RunAt(49ms), 0u);
  // Woken late, in one batch: each run sees its own due time.
  EXPECT_EQ(RunAt(53ms), 1u);
  Start(&b, 47, 'b');  // from the clock's time outside a handler: due at 100
  EXPECT_EQ(RunAt(100ms), 2u);
  // Due at once: a ran longer ago than b was started.
  EXPECT_EQ(runs, (std::vector<Run>{{'a', 50}, {'a', 100}, {'b', 100}}));
  EXPECT_EQ(queue.Now(), now);  // outside a handler: the clock
  EXPECT_EQ(queue.Behind(), 0ns);
}

TEST_F(TimerQueueTest, DueTimesRunInOrderAcrossTimersAndTiesGoToTheLongerWaiting) {
  Start(&a, 2, 'a');
  Start(&b, 3, 'b');
  RunAt(6ms);
  // At 6 both are due: b last ran at 3, a at 4.
  EXPECT_EQ(runs, (std::vector<Run>{{'a', 2}, {'b', 3}, {'a', 4}, {'b', 6}, {'a', 6}}));
}

// What a late wake-up makes up: timers under 20 ms all they owe of the last
// 100 ms, longer ones their last expiry only; all on their own grid, and
// the next one due after the wake-up.
TEST_F(TimerQueueTest, ALateWakeUpMakesUpAtMostTheLast100Ms) {
  struct Case {
    std::uint32_t interval;
    std::chrono::milliseconds wake;
    std::vector<std::int64_t> seen;
  } cases[] = {
      {1, 10ms, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {10, 35ms, {10, 20, 30}},
      {19, 250ms, {171, 190, 209, 228, 247}},  // 100 ms worth of 19 ms: 5
      {20, 75ms, {60}},
      {333, 1500ms, {1332}},
  };
  for (const Case& c : cases) {
    runs.clear();
    queue.Clear();
    now = t0;
    Start(&a, c.interval, 'a');
    RunAt(c.wake);
    std::vector<std::int64_t> seen;
    for (const Run& run : runs) seen.push_back(run.at);
    EXPECT_EQ(seen, c.seen) << c.interval << " ms";
    EXPECT_GT(*queue.NextDue(), now) << c.interval << " ms";
  }
}

// A handler that stops, starts or restarts timers counts at once, also for
// the rest of the batch it runs in; a timer started by a handler counts from
// that handler's due time.
TEST_F(TimerQueueTest, TimersChangedInsideABatchCountAtOnce) {
  queue.Start(&a, 1, [this] {
    Record('a');
    if (Ms(queue.Now()) == 5) {
      queue.Stop(&a);
      queue.Start(&b, 3, [this] {
        Record('b');
        queue.Stop(&b);
        Start(&a, 2, 'a');
      });
    }
  });
  RunAt(16ms);
  EXPECT_EQ(runs, (std::vector<Run>{{'a', 1},
                                    {'a', 2},
                                    {'a', 3},
                                    {'a', 4},
                                    {'a', 5},
                                    {'b', 8},
                                    {'a', 10},
                                    {'a', 12},
                                    {'a', 14},
                                    {'a', 16}}));
  // Started by the handler due at 8 (for 2 ms), not at the wake-up's 16.
  EXPECT_EQ(*queue.DueOf(&a), t0 + 18ms);
}

TEST_F(TimerQueueTest, StopEndsTheBatchAndAHandlerSeesTheTimeGoOnFromItsDueTime) {
  queue.Start(&a, 1, [this] {
    Record('a');
    now += 3ms;  // the handler takes 3 ms
    Record('a');
  });
  now = t0 + 10ms;
  queue.RunDue([this] { return runs.size() == 4; });
  EXPECT_EQ(runs, (std::vector<Run>{{'a', 1}, {'a', 4}, {'a', 2}, {'a', 5}}));
  EXPECT_EQ(queue.Behind(), 0ns);
}

}  // namespace
}  // namespace lumora
