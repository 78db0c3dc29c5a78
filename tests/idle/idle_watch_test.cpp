/*
 * Drives an IdleWatch through scripted events and checks the command each call returns and the
 * state it leaves. Apply turns a table's events into calls on one watch, so a step's expectation
 * rests on all the steps before it. The times are handed in as arguments, so nothing sleeps and no
 * saver process is needed. A second test follows one watch through several states and checks that
 * it has a deadline while the passing of time matters and none otherwise.
 */
#include "idle/idle_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

using Command = IdleWatch::Command;
using State = IdleWatch::State;

// Tick stands for time passing with no news from outside; Ended reports that the saver's run is
// over, whatever ended it.
enum class Event { Idle, Active, Inhibit, Uninhibit, Ended, Stop, Tick };

// Steps run in the order listed and are not sorted, so they are written in time order; two may
// share a time, as the Inhibit and Idle at 3000 do, and then the order listed decides.
struct Step {
  int at;  // ms after the watch began
  Event event;
  Command command;
  State state;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

// The tables' times are worked out from this value, so changing it means reworking them: with
// 3000, a watch that is counting from its start answers Nothing to a tick at 2999 and starts the
// saver at 3000.
constexpr int kIdleTime = 3000;

Command Apply(IdleWatch& watch, Event event, IdleWatch::TimePoint now) {
  switch (event) {
    case Event::Idle:
      return watch.SessionIdle(now);
    case Event::Active:
      return watch.SessionActive(now);
    case Event::Inhibit:
      return watch.Inhibited(true, now);
    case Event::Uninhibit:
      return watch.Inhibited(false, now);
    case Event::Ended:
      return watch.SaverEnded(now);
    case Event::Stop:
      return watch.StopRequested(now);
    case Event::Tick:
      return watch.Tick(now);
  }
  // With no default above, a compiler can warn when a new Event has no case. This line is reached
  // only by a value outside the enumerators.
  return Command::Nothing;
}

// Each scenario on a virtual clock: the events at their times, and what the
// watch answers and where it stands after each.
TEST(IdleWatch, Scenarios) {
  // Once an inhibitor has gone, a whole idle time counts from its going: with Uninhibit at 10000,
  // Idle at 12000 only begins Counting, and the saver starts at 10000 + 3000 = 13000; with
  // Uninhibit at 2000, Idle at 5000 starts it at once. The kill at 7000 is the stop at 4000 plus a
  // grace of 3000 written out as a number, so a new kStopGrace means new steps here.
  const Scenario scenarios[] = {
      {"the saver starts when the session has been idle for the idle time",
       {{3000, Event::Idle, Command::StartSaver, State::Running}}},
      {"a source that counts from the last input alone may say idle before the watch has "
       "lasted a whole idle time: the watch counts the rest",
       {{500, Event::Idle, Command::Nothing, State::Counting},
        {2999, Event::Tick, Command::Nothing, State::Counting},
        {3000, Event::Tick, Command::StartSaver, State::Running}}},
      {"input while counting the rest goes back to waiting",
       {{500, Event::Idle, Command::Nothing, State::Counting},
        {1000, Event::Active, Command::Nothing, State::Waiting},
        {3000, Event::Tick, Command::Nothing, State::Waiting},
        {4000, Event::Idle, Command::StartSaver, State::Running}}},
      {"input during the run: when it ends, a new idle time starts the next",
       {{3000, Event::Idle, Command::StartSaver, State::Running},
        {5000, Event::Active, Command::Nothing, State::Running},
        {5010, Event::Ended, Command::Nothing, State::Waiting},
        {8010, Event::Idle, Command::StartSaver, State::Running}}},
      {"a run that ends with no input (it failed, or was ended from outside) waits for the "
       "person to come back first",
       {{3000, Event::Idle, Command::StartSaver, State::Running},
        {3100, Event::Ended, Command::Nothing, State::AwaitingActivity},
        {60000, Event::Tick, Command::Nothing, State::AwaitingActivity},
        {61000, Event::Active, Command::Nothing, State::Waiting},
        {64000, Event::Idle, Command::StartSaver, State::Running}}},
      {"an inhibitor there before the idle time holds the saver off; when it goes, a whole "
       "idle time counts from then",
       {{1000, Event::Inhibit, Command::Nothing, State::Waiting},
        {4000, Event::Idle, Command::Nothing, State::Held},
        {20000, Event::Tick, Command::Nothing, State::Held},
        {30000, Event::Uninhibit, Command::Nothing, State::Counting},
        {32999, Event::Tick, Command::Nothing, State::Counting},
        {33000, Event::Tick, Command::StartSaver, State::Running}}},
      {"an inhibitor that comes while counting holds the start too",
       {{500, Event::Idle, Command::Nothing, State::Counting},
        {1000, Event::Inhibit, Command::Nothing, State::Held},
        {3000, Event::Tick, Command::Nothing, State::Held},
        {5000, Event::Uninhibit, Command::Nothing, State::Counting},
        {8000, Event::Tick, Command::StartSaver, State::Running}}},
      {"input while held: the next idle time decides, and must not start before a whole idle "
       "time after the inhibitor went",
       {{3000, Event::Inhibit, Command::Nothing, State::Waiting},
        {3000, Event::Idle, Command::Nothing, State::Held},
        {9000, Event::Active, Command::Nothing, State::Waiting},
        {10000, Event::Uninhibit, Command::Nothing, State::Waiting},
        {12000, Event::Idle, Command::Nothing, State::Counting},
        {13000, Event::Tick, Command::StartSaver, State::Running}}},
      {"an inhibitor that comes and goes while the session is used leaves no trace once a "
       "whole idle time has passed",
       {{1000, Event::Inhibit, Command::Nothing, State::Waiting},
        {2000, Event::Uninhibit, Command::Nothing, State::Waiting},
        {5000, Event::Idle, Command::StartSaver, State::Running}}},
      {"an inhibitor during a run leaves the saver running; the run's end is as always",
       {{3000, Event::Idle, Command::StartSaver, State::Running},
        {4000, Event::Inhibit, Command::Nothing, State::Running},
        {5000, Event::Active, Command::Nothing, State::Running},
        {5100, Event::Ended, Command::Nothing, State::Waiting},
        {9000, Event::Idle, Command::Nothing, State::Held}}},
      {"a stop while waiting ends the watch at once",
       {{1000, Event::Stop, Command::Exit, State::Done}}},
      {"a stop while the saver runs ends the saver first, and the watch once it has gone",
       {{3000, Event::Idle, Command::StartSaver, State::Running},
        {4000, Event::Stop, Command::EndSaver, State::Stopping},
        {4100, Event::Stop, Command::Nothing, State::Stopping},
        {4250, Event::Ended, Command::Exit, State::Done}}},
      {"a saver that does not end on SIGTERM is killed once, after the grace",
       {{3000, Event::Idle, Command::StartSaver, State::Running},
        {4000, Event::Stop, Command::EndSaver, State::Stopping},
        {6999, Event::Tick, Command::Nothing, State::Stopping},
        {7000, Event::Tick, Command::KillSaver, State::Stopping},
        {9000, Event::Tick, Command::Nothing, State::Stopping},
        {9001, Event::Ended, Command::Exit, State::Done}}},
      {"nothing starts a second saver while one runs, nor after the watch is stopping",
       {{3000, Event::Idle, Command::StartSaver, State::Running},
        {3500, Event::Idle, Command::Nothing, State::Running},
        {4000, Event::Stop, Command::EndSaver, State::Stopping},
        {4100, Event::Active, Command::Nothing, State::Stopping},
        {4200, Event::Idle, Command::Nothing, State::Stopping}}},
  };
  for (const Scenario& scenario : scenarios) {
    const IdleWatch::TimePoint start{};
    IdleWatch watch(std::chrono::milliseconds(kIdleTime), start);
    for (const Step& step : scenario.steps) {
      const IdleWatch::TimePoint now = start + std::chrono::milliseconds(step.at);
      // EXPECT lets the scenario go on after a mismatch, so one wrong answer can bring on later
      // ones; the first failure printed for a scenario is the one to look at.
      EXPECT_EQ(Apply(watch, step.event, now), step.command)
          << scenario.name << ", at " << step.at << " ms";
      EXPECT_EQ(watch.Current(), step.state) << scenario.name << ", at " << step.at << " ms";
    }
  }
}

// The loop sleeps until the deadline, so it must be where Tick acts, and
// absent where only an event can change anything.
TEST(IdleWatch, DeadlineIsWhereTickActs) {
  const IdleWatch::TimePoint start{};
  const auto ms = [&](int n) { return start + std::chrono::milliseconds(n); };
  IdleWatch watch(std::chrono::milliseconds(kIdleTime), start);
  EXPECT_FALSE(watch.Deadline());
  watch.SessionIdle(ms(1000));
  // The rest counts from the watch's start, so the deadline is 0 + 3000, not 1000 + 3000.
  EXPECT_EQ(watch.Deadline(), ms(3000));
  watch.Inhibited(true, ms(1500));
  EXPECT_FALSE(watch.Deadline());
  watch.Inhibited(false, ms(2000));
  // The count begins anew when the inhibitor goes: 2000 + 3000 = 5000; the earlier 3000 is
  // forgotten.
  EXPECT_EQ(watch.Deadline(), ms(5000));
  // The deadline itself counts as reached, so a loop that wakes exactly then need not wake a
  // second time to act.
  EXPECT_EQ(watch.Tick(ms(5000)), Command::StartSaver);
  EXPECT_FALSE(watch.Deadline());
  watch.StopRequested(ms(6000));
  EXPECT_EQ(watch.Deadline(), ms(6000) + IdleWatch::kStopGrace);
  watch.Tick(ms(6000) + IdleWatch::kStopGrace);
  // The kill comes once, so its deadline must go with it; one left in the past would make a loop
  // that sleeps until the deadline wake over and over.
  EXPECT_FALSE(watch.Deadline());
}

}  // namespace
}  // namespace lumora
