/*
 * Joins the timer queue, the frame pacer and the one wake source. Starting or stopping a timer and
 * queuing a picture all end in ArmWake, since each may move the next wake-up. Wake runs the due
 * expiries first, so that their changes can join the frame it then shows.
 */
#include "platform/common/paced_backend.h"

#include <utility>

#include "base/error.h"
#include "components/timer.h"

namespace lumora {

PacedBackend::PacedBackend(std::function<TimerQueue::TimePoint()> clock)
    : clock_(std::move(clock)), timers_(clock_), frames_(timers_) {}

void PacedBackend::StartTimer(TTimer& timer, std::uint32_t intervalMs) {
  TTimer* target = &timer;
  timers_.Start(target, intervalMs, [target] { target->Fire(); });
  // Without a wake source the timer is taken out again, so a caller that catches the error leaves
  // nothing queued.
  if (!ArmWake()) {
    timers_.Stop(target);
    throw Error("Not enough timers available");
  }
}

void PacedBackend::StopTimer(TTimer& timer) {
  timers_.Stop(&timer);
  ArmWake();
}

std::chrono::system_clock::time_point PacedBackend::WallNow() const {
  return std::chrono::system_clock::now() -
         std::chrono::duration_cast<std::chrono::system_clock::duration>(timers_.Behind());
}

std::int64_t PacedBackend::UtcMillisecondsSinceMidnight() {
  using namespace std::chrono;
  // The system clock's days begin at midnight UTC.
  const std::int64_t ms = duration_cast<milliseconds>(WallNow().time_since_epoch()).count();
  constexpr std::int64_t day = 24LL * 3600 * 1000;
  return ((ms % day) + day) % day;
}

void PacedBackend::ShowAtNextFrame(const void* image, std::function<void()> show) {
  waiting_.emplace(image, std::move(show));
  ArmWake();
}

void PacedBackend::ForgetFrame(const void* image) { waiting_.erase(image); }

void PacedBackend::Wake() {
  const std::size_t ran = timers_.RunDue();
  if (frames_.ShowNow(clock_(), ChangesWaiting(), ran)) {
    std::map<const void*, std::function<void()>> shown;
    // Emptied before the calls: a show that queues its image again waits for the next frame, and
    // the map being walked stays unchanged.
    shown.swap(waiting_);
    for (const auto& entry : shown) entry.second();
  }
  ArmWake();
}

}  // namespace lumora
