#include "settings/background_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace lumora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A job's way through the writer, as its test lets it go on: each job waits
// at the gate (asking keepWaiting every millisecond, as a wait for a lock
// does) until the gate opens or keepWaiting says no.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> asked{0};
  std::atomic<std::thread::id> ranOn{};

  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
};

// A job's result: its number times ten, or -1 when it stopped waiting.
using Writer = BackgroundWriter<int, int>;

Writer::Work WaitingAt(std::shared_ptr<Gate> gate) {
  return [gate](const int& job, const std::function<bool()>& keepWaiting) {
    gate->ranOn = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(gate->mutex);
    while (!gate->open) {
      lock.unlock();
      ++gate->asked;
      if (!keepWaiting()) return -1;
      lock.lock();
      gate->opened.wait_for(lock, 1ms);
    }
    return job * 10;
  };
}

TEST(BackgroundWriterTest, OneJobAtATimeOnAThreadOfItsOwn) {
  auto gate = std::make_shared<Gate>();
  Writer writer(WaitingAt(gate));
  EXPECT_FALSE(writer.Pending());
  ASSERT_TRUE(writer.Hand(1));
  EXPECT_TRUE(writer.Pending());
  EXPECT_FALSE(writer.Hand(2)) << "the slot holds one job";
  EXPECT_EQ(writer.TakeDone(), std::nullopt) << "still at the gate";
  writer.Wait(10s);  // returns once the job waits at the gate
  EXPECT_GT(gate->asked.load(), 0);
  EXPECT_NE(gate->ranOn.load(), std::this_thread::get_id());
  gate->Open();
  std::optional<int> done;
  for (int i = 0; i < 1000 && !done; ++i) {
    writer.Wait(10ms);
    done = writer.TakeDone();
  }
  EXPECT_EQ(done, 10);
  EXPECT_FALSE(writer.Pending());
  ASSERT_TRUE(writer.Hand(2)) << "free again";
  for (done.reset(); !done;) {
    writer.Wait(10ms);
    done = writer.TakeDone();
  }
  EXPECT_EQ(done, 20);
}

// Stopping lets the job wait until the deadline and no longer, and takes in
// how it ended.
TEST(BackgroundWriterTest, AStopEndsTheWaitAtItsDeadline) {
  auto gate = std::make_shared<Gate>();
  Writer writer(WaitingAt(gate));
  ASSERT_TRUE(writer.Hand(3));
  writer.Wait(10s);
  const Clock::time_point start = Clock::now();
  const std::optional<int> done = writer.Stop(start + 100ms);
  const auto took = Clock::now() - start;
  EXPECT_EQ(done, -1) << "it stopped waiting";
  EXPECT_GE(took, 100ms);
  EXPECT_LT(took, 2s);
  EXPECT_FALSE(writer.Pending());
  EXPECT_FALSE(writer.Hand(4)) << "no job after the stop";
}

// The gate opens before the deadline: the job ends as it would have.
TEST(BackgroundWriterTest, AJobThatEndsBeforeTheDeadlineKeepsItsResult) {
  auto gate = std::make_shared<Gate>();
  Writer writer(WaitingAt(gate));
  ASSERT_TRUE(writer.Hand(5));
  writer.Wait(10s);
  std::thread opener([gate] {
    std::this_thread::sleep_for(20ms);
    gate->Open();
  });
  EXPECT_EQ(writer.Stop(Clock::now() + 10s), 50);
  opener.join();
}

// A job that does not answer (a disk that hangs) is left to end alone: the
// stop returns at its deadline, and the job ends later on state of its own,
// after the writer is gone.
TEST(BackgroundWriterTest, AJobThatDoesNotAnswerIsLeftToEndAlone) {
  auto gate = std::make_shared<Gate>();
  auto started = std::make_shared<std::atomic<bool>>(false);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    Writer writer([gate, started, ended](const int& job, const std::function<bool()>&) {
      *started = true;
      std::unique_lock<std::mutex> lock(gate->mutex);
      gate->opened.wait(lock, [&] { return gate->open; });
      *ended = true;
      return job;
    });
    ASSERT_TRUE(writer.Hand(6));
    while (!*started) std::this_thread::sleep_for(1ms);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(writer.Stop(start + 50ms), std::nullopt);
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_TRUE(writer.Pending()) << "its result never came";
  }
  gate->Open();
  for (int i = 0; i < 1000 && !*ended; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(*ended);
}

TEST(BackgroundWriterTest, AWriterThatNeverHadAJobStopsAtOnce) {
  Writer writer([](const int& job, const std::function<bool()>&) { return job; });
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(writer.Stop(start + 10s), std::nullopt);
  EXPECT_LT(Clock::now() - start, 1s);
}

}  // namespace
}  // namespace lumora
