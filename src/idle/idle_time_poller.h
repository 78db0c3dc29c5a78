#pragma once
// An idle source that can only be asked how long the session has been idle
// (X's MIT-SCREEN-SAVER) turned into the two reports the watch hears: idle
// for the idle time, and input again after that. It says when to ask next:
// at the moment the idle time would be reached while the session is active
// (one question per idle time, not a poll), and every kIdlePoll while it is
// idle, to see input come back.
#include <chrono>

namespace lumora {

class IdleTimePoller {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  static constexpr std::chrono::milliseconds kIdlePoll{1000};
  // The least time between two questions while active, so that a reading a
  // little short of the idle time does not ask again at once.
  static constexpr std::chrono::milliseconds kLeastWait{20};
  // How much later than expected the last input may seem before it counts
  // as new input: the server's clock and ours need not tick together.
  static constexpr std::chrono::milliseconds kJitter{100};

  enum class Change { Unchanged, BecameIdle, BecameActive };

  explicit IdleTimePoller(std::chrono::milliseconds idleTime) : idleTime_(idleTime) {}

  // A reading at now: the session has been idle for idleFor.
  Change Reading(TimePoint now, std::chrono::milliseconds idleFor);
  // When to read next, after a reading at now.
  TimePoint Next(TimePoint now) const;
  bool Idle() const { return idle_; }

 private:
  std::chrono::milliseconds idleTime_;
  bool idle_ = false;
  bool read_ = false;
  TimePoint lastInput_;
};

}  // namespace lumora
