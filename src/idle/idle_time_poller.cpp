/*
 * Works out from each idle reading when the last input came and compares that with the time kept,
 * so that each change of state is reported once.
 */
#include "idle/idle_time_poller.h"

#include <algorithm>

namespace lumora {

IdleTimePoller::Change IdleTimePoller::Reading(TimePoint now, std::chrono::milliseconds idleFor) {
  const TimePoint lastInput = now - std::max(idleFor, std::chrono::milliseconds(0));
  const bool newInput = read_ && lastInput > lastInput_ + kJitter;
  // Kept as read, not as the latest guess, so that jitter never adds up.
  if (!read_ || newInput || lastInput > lastInput_) lastInput_ = lastInput;
  read_ = true;
  if (idle_) {
    // New input ends the idle state even when idleFor has reached idleTime_ again; a later reading
    // then reports BecameIdle.
    if (!newInput && idleFor >= idleTime_) return Change::Unchanged;
    idle_ = false;
    return Change::BecameActive;
  }
  if (idleFor < idleTime_) return Change::Unchanged;
  idle_ = true;
  return Change::BecameIdle;
}

IdleTimePoller::TimePoint IdleTimePoller::Next(TimePoint now) const {
  if (idle_) return now + kIdlePoll;
  return std::max(now + kLeastWait, lastInput_ + idleTime_);
}

}  // namespace lumora
