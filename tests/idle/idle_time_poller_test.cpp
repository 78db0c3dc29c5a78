/*
 * Drives IdleTimePoller through scripted readings without waiting, since the test passes in both
 * the current time and the idle time. Each reading must report the right edge, and the poller must
 * then name the right time for the next one. State carries over from reading to reading, so the
 * order of the rows matters.
 */
#include "idle/idle_time_poller.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

using Change = IdleTimePoller::Change;
using std::chrono::milliseconds;

// Within a case, each row's time is the next time of the row before it.
struct Reading {
  int at;      // ms on the virtual clock
  int idleMs;  // what the server says
  Change change;
  // While active this is the time left to the idle time, but at least 20 ms on; while idle it is
  // 1000 ms on. With 3000 ms wanted, a reading of 1200 at 3000 gives 3000 + 1800 = 4800.
  int next;  // when to read next
};

struct Case {
  const char* name;
  std::vector<Reading> readings;
  int idleTime = 3000;
};

// Readings on a virtual clock, at the times the poller asks for.
TEST(IdleTimePoller, ReadingsGiveTheEdgesAndTheNextQuestion) {
  const Case cases[] = {
      {"active: the next question is when the idle time would be reached",
       {{0, 500, Change::Unchanged, 2500},
        {2500, 3000, Change::BecameIdle, 3500},
        {3500, 4000, Change::Unchanged, 4500}}},
      {"input meanwhile moves the question on, without an edge",
       {{0, 0, Change::Unchanged, 3000},
        {3000, 1200, Change::Unchanged, 4800},
        {4800, 3000, Change::BecameIdle, 5800}}},
      {"input while idle, however short, is input: the idle time is less than at the last "
       "reading would make it",
       {{0, 3000, Change::BecameIdle, 1000},
        {1000, 200, Change::BecameActive, 3800},
        {3800, 3000, Change::BecameIdle, 4800}}},
      {"a short idle time: input and a whole idle time again between two readings still "
       "count as input",
       {{0, 600, Change::BecameIdle, 1000},
        {1000, 700, Change::BecameActive, 1020},
        {1020, 720, Change::BecameIdle, 2020}},
       600},
      {"the server's clock may run a little apart from ours",
       {{0, 3000, Change::BecameIdle, 1000},
        {1000, 3950, Change::Unchanged, 2000},
        {2000, 4990, Change::Unchanged, 3000},
        {3000, 5900, Change::Unchanged, 4000}}},
      {"a reading a little short of the idle time asks again soon, but not at once",
       {{0, 2999, Change::Unchanged, 20}, {20, 3019, Change::BecameIdle, 1020}}},
      {"idle already at the first reading", {{0, 600000, Change::BecameIdle, 1000}}},
  };
  for (const Case& c : cases) {
    // A fresh poller for each case, so that no idle state or last reading leaks into the next one.
    IdleTimePoller poller(milliseconds(c.idleTime));
    const IdleTimePoller::TimePoint start{};
    for (const Reading& r : c.readings) {
      const IdleTimePoller::TimePoint now = start + milliseconds(r.at);
      // Reading comes before Next because the next time depends on the state this reading leaves.
      // After 600 ms idle at 0, a reading at 1000 would be about 1600 without input; 700 therefore
      // means input, while 3950 instead of 4000 passes as clock drift.
      EXPECT_EQ(poller.Reading(now, milliseconds(r.idleMs)), r.change)
          << c.name << ", at " << r.at << " ms";
      EXPECT_EQ(poller.Next(now), start + milliseconds(r.next))
          << c.name << ", at " << r.at << " ms";
    }
  }
}

}  // namespace
}  // namespace lumora
