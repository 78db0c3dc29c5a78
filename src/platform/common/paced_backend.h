#pragma once
// What every front end does alike with time: its timers run on one
// TimerQueue, its pictures are shown and its wake-ups timed by one
// FramePacer, and the clock a handler reads is the queue's, so a handler run
// late in a batch sees the time it was due at. Front ends whose toolkit calls
// them back keep here which images wait for the next frame.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include "components/backend.h"
#include "platform/common/frame_pacer.h"
#include "platform/common/timer_queue.h"

namespace lumora {

class PacedBackend : public Backend {
 public:
  // Throws Error("Not enough timers available") when the front end cannot
  // arm its wake-up.
  void StartTimer(TTimer& timer, std::uint32_t intervalMs) override;
  void StopTimer(TTimer& timer) override;
  // The wall clock as the queue's time sees it.
  std::int64_t UtcMillisecondsSinceMidnight() override;

  // For front ends whose image peers show their own changes (Qt, Win32): the
  // image has changes waiting, and show puts them on the screen; it is called
  // once, at the frame that shows them.
  void ShowAtNextFrame(const void* image, std::function<void()> show);
  // The image goes: nothing of it waits any more.
  void ForgetFrame(const void* image);

 protected:
  explicit PacedBackend(std::function<TimerQueue::TimePoint()> clock = &TimerQueue::Clock::now);

  TimerQueue& Timers() { return timers_; }
  const TimerQueue& Timers() const { return timers_; }
  FramePacer& Frames() { return frames_; }
  TimerQueue::TimePoint ClockNow() const { return clock_(); }
  // The wall clock at the time the program lives in (TimerQueue::Now).
  std::chrono::system_clock::time_point WallNow() const;

  // For front ends whose toolkit wakes them (Qt, Win32): sets the one wake
  // source to FramePacer::NextWake, or stops it; false when the system
  // refuses. Called whenever the next wake-up may have moved.
  virtual bool ArmWake() { return true; }
  // Some image's changes wait for a frame (ShowAtNextFrame).
  bool ChangesWaiting() const { return !waiting_.empty(); }
  // One wake-up of such a front end: the expiries due, the frame when one
  // is due, and the wake source armed again.
  void Wake();

 private:
  std::function<TimerQueue::TimePoint()> clock_;
  TimerQueue timers_;
  FramePacer frames_;
  std::map<const void*, std::function<void()>> waiting_;
};

}  // namespace lumora
