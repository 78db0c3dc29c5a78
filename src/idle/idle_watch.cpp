/*
 * A state machine that answers each event with one command and keeps what it knows between calls
 * in its state, two flags and two times. Running ends only through SaverEnded or StopRequested,
 * and Stopping only through SaverEnded, so the caller has to report the end of a run even after
 * KillSaver.
 */
#include "idle/idle_watch.h"

namespace lumora {

IdleWatch::IdleWatch(std::chrono::milliseconds idleTime, TimePoint now)
    : idleTime_(idleTime), notBefore_(now + idleTime) {}

IdleWatch::Command IdleWatch::Start() {
  state_ = State::Running;
  activeDuringRun_ = false;
  return Command::StartSaver;
}

IdleWatch::Command IdleWatch::GoIdle(TimePoint now) {
  if (inhibited_) {
    state_ = State::Held;
    return Command::Nothing;
  }
  if (now < notBefore_) {
    state_ = State::Counting;
    return Command::Nothing;
  }
  return Start();
}

IdleWatch::Command IdleWatch::SessionIdle(TimePoint now) {
  if (state_ != State::Waiting) return Command::Nothing;
  return GoIdle(now);
}

IdleWatch::Command IdleWatch::SessionActive(TimePoint) {
  switch (state_) {
    case State::Counting:
    case State::Held:
    case State::AwaitingActivity:
      state_ = State::Waiting;
      break;
    case State::Running:
      activeDuringRun_ = true;
      break;
    default:
      break;
  }
  return Command::Nothing;
}

IdleWatch::Command IdleWatch::Inhibited(bool on, TimePoint now) {
  if (on == inhibited_) return Command::Nothing;
  inhibited_ = on;
  if (on) {
    if (state_ == State::Counting) state_ = State::Held;
    return Command::Nothing;
  }
  // Moved in every state, not just Held: with an idle time of 10 minutes, an inhibitor that goes
  // at minute 7 rules out a start before minute 17.
  notBefore_ = now + idleTime_;
  if (state_ == State::Held) state_ = State::Counting;
  return Command::Nothing;
}

IdleWatch::Command IdleWatch::SaverEnded(TimePoint) {
  if (state_ == State::Stopping) {
    state_ = State::Done;
    return Command::Exit;
  }
  if (state_ != State::Running) return Command::Nothing;
  // Without input during the run, SessionIdle stays ignored until SessionActive comes, so one long
  // absence does not start a second saver.
  state_ = activeDuringRun_ ? State::Waiting : State::AwaitingActivity;
  return Command::Nothing;
}

IdleWatch::Command IdleWatch::StopRequested(TimePoint now) {
  switch (state_) {
    case State::Running:
      state_ = State::Stopping;
      killAt_ = now + kStopGrace;
      return Command::EndSaver;
    case State::Stopping:
    case State::Done:
      return Command::Nothing;
    default:
      state_ = State::Done;
      return Command::Exit;
  }
}

IdleWatch::Command IdleWatch::Tick(TimePoint now) {
  // Counting implies that the session is still idle and not inhibited, since either change would
  // have left this state.
  if (state_ == State::Counting && now >= notBefore_) return Start();
  if (state_ == State::Stopping && now >= killAt_) {
    // Once: what is left is to wait for it to go.
    killAt_ = TimePoint::max();
    return Command::KillSaver;
  }
  return Command::Nothing;
}

std::optional<IdleWatch::TimePoint> IdleWatch::Deadline() const {
  if (state_ == State::Counting) return notBefore_;
  // The maximum marks a kill already commanded, which leaves nothing to wake up for.
  if (state_ == State::Stopping && killAt_ != TimePoint::max()) return killAt_;
  return std::nullopt;
}

}  // namespace lumora
