#pragma once
// When a front end shows what changed and when it wakes up. A screen shows a
// change only once a frame, so:
//  - a change is shown at once when no frame was shown in the last kFrame,
//    else at the end of that frame. While no timer is shorter than a frame,
//    a frame counts from the time it shows, the latest due time its handlers
//    saw, so that a wake-up a little late does not hold up the next tick;
//  - a change that waits for the end of a frame (a clock tick between two
//    edges, say) waits on for a timer that falls due within a frame after
//    it, and shows with that timer's change: one wake-up for both, and the
//    timer's ticks stay one a frame;
//  - timers shorter than a frame are not woken for each expiry: the front end
//    sleeps until the frame's end (or input), runs every expiry that fell due
//    meanwhile, each at its own due time, and shows the result once. While
//    they run, a longer timer that falls due within the frame waits for its
//    end too; it runs in its turn and sees its own due time all the same.
#include <optional>

#include "platform/common/timer_queue.h"

namespace lumora {

class FramePacer {
 public:
  using TimePoint = TimerQueue::TimePoint;
  static constexpr std::chrono::milliseconds kFrame{16};

  explicit FramePacer(const TimerQueue& timers) : timers_(timers) {}

  // A running timer is shorter than a frame.
  bool FrameRate() const;
  // After a wake-up at now ran its expiries (timersRan of them) and its
  // input: true when what changed (changed) is to be shown now. A wake-up at
  // a frame's end that ran frame-rate expiries counts as a frame, whether or
  // not it shows anything.
  bool ShowNow(TimePoint now, bool changed, std::size_t timersRan);
  // When to wake up next, input aside (may lie in the past: at once); nullopt
  // for no time at all.
  std::optional<TimePoint> NextWake(bool changed) const;

 private:
  const TimerQueue& timers_;
  TimePoint frameEnd_{};                  // no frame is shown before it
  TimePoint shownOf_ = TimePoint::min();  // the time the last frame showed
};

}  // namespace lumora
