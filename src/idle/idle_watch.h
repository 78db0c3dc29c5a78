#pragma once
// When lumora --idle starts and ends its screen saver. It hears what an idle
// source reports (the session went idle for the idle time, input came back,
// an application holds the screen saver off), when the saver's run ended and
// when a stop signal came, and answers with what to do. It reads no clock and
// does no I/O: the watcher's loop gives it the time and carries out its
// commands, and the tests give it a virtual clock.
//
// The rules:
//   - A saver starts when the source says the session has been idle for the
//     idle time, no inhibitor holds it off, and a whole idle time has passed
//     since the watch began and since the last inhibitor went. (Some sources
//     count from the last input alone, which may lie before either.)
//   - An inhibitor that comes while the session is idle holds the start; when
//     it goes, a new idle time is counted from then.
//   - When the run ends, the next one waits for the person to come back (input
//     during the run counts) and then for a new idle time.
//   - A stop signal ends the watch at once, or ends a running saver first: it
//     is sent SIGTERM, and killed when it has not ended within kStopGrace.
#include <chrono>
#include <optional>

namespace lumora {

class IdleWatch {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  static constexpr std::chrono::milliseconds kStopGrace{3000};

  enum class State {
    Waiting,           // for the session to go idle
    Counting,          // idle, and counting the rest of a whole idle time
    Held,              // idle, and an inhibitor holds the saver off
    Running,           // the saver runs
    AwaitingActivity,  // the run ended; waiting for the person to come back
    Stopping,          // a stop signal came; waiting for the saver to end
    Done,              // the watch is over
  };

  // What the loop is to do after an event.
  enum class Command {
    Nothing,
    StartSaver,  // start a saver; report SaverEnded when it ends (or fails to start)
    EndSaver,    // ask the saver to end (SIGTERM)
    KillSaver,   // end it for good (SIGKILL)
    Exit,        // end the watcher
  };

  IdleWatch(std::chrono::milliseconds idleTime, TimePoint now);

  Command SessionIdle(TimePoint now);
  Command SessionActive(TimePoint now);
  Command Inhibited(bool on, TimePoint now);
  Command SaverEnded(TimePoint now);
  Command StopRequested(TimePoint now);
  // Time has passed: acts on a deadline that came.
  Command Tick(TimePoint now);

  // When Tick has something to do next; nullopt when only an event will
  // change anything.
  std::optional<TimePoint> Deadline() const;
  State Current() const { return state_; }
  bool IsInhibited() const { return inhibited_; }

 private:
  Command GoIdle(TimePoint now);
  Command Start();

  std::chrono::milliseconds idleTime_;
  State state_ = State::Waiting;
  bool inhibited_ = false;
  // Input came while the saver ran.
  bool activeDuringRun_ = false;
  // No saver starts before this: a whole idle time after the watch began
  // and after the last inhibitor went.
  TimePoint notBefore_;
  TimePoint killAt_;
};

}  // namespace lumora
