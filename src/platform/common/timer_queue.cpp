/*
 * Keeps each repeating timer on a grid of due times and runs the expiries one by one, earliest
 * first. Start lays the grid from the time the running handler sees, Trim drops what a late
 * wake-up may no longer make up, and RunDue sets behind_ around each handler so that Now() gives
 * it its due time. The queries read the same slots and change nothing.
 */
#include "platform/common/timer_queue.h"

#include <algorithm>
#include <utility>

namespace lumora {

TimerQueue::TimerQueue(std::function<TimePoint()> clock) : clock_(std::move(clock)) {}

void TimerQueue::Start(const void* key, std::uint32_t intervalMs, std::function<void()> fire) {
  Slot& slot = slots_[key];
  // At least 1 ms, since Trim divides by the interval.
  slot.intervalMs = std::max<std::uint32_t>(intervalMs, 1);
  slot.interval = std::chrono::milliseconds(slot.intervalMs);
  slot.start = Now();
  slot.delivered = 0;
  slot.turn = ++turns_;
  slot.fire = std::move(fire);
}

void TimerQueue::Stop(const void* key) { slots_.erase(key); }

void TimerQueue::Trim(Slot& slot, TimePoint now) {
  if (now < NextOf(slot)) return;
  const std::int64_t latest = (now - slot.start) / slot.interval;
  // Started 1000 ms ago with none run, a 16 ms timer has latest 62 and backlog 100 / 16 = 6:
  // delivered becomes 56, and expiries 57 to 62 still run. A 50 ms timer keeps only its 20th.
  const std::int64_t backlog =
      slot.intervalMs < kCatchUpBelowMs
          ? std::max<std::int64_t>(
                1, std::chrono::duration_cast<Duration>(kMaxBacklog) / slot.interval)
          : 1;
  if (latest - slot.delivered > backlog) slot.delivered = latest - backlog;
}

std::size_t TimerQueue::RunDue(const std::function<bool()>& stop) {
  // Read once: what falls due while the handlers run waits for a later call.
  const TimePoint now = clock_();
  std::size_t ran = 0;
  for (;;) {
    // Looked for anew before every expiry: the last handler may have
    // changed any timer.
    Slot* next = nullptr;
    for (auto& entry : slots_) {
      Slot& slot = entry.second;
      Trim(slot, now);
      if (NextOf(slot) > now) continue;
      if (!next || NextOf(slot) < NextOf(*next) ||
          (NextOf(slot) == NextOf(*next) && slot.turn < next->turn))
        next = &slot;
    }
    if (!next) break;
    const TimePoint due = NextOf(*next);
    lastDue_ = std::max(lastDue_, due);
    // Counted before the handler runs: fire may erase the slot, and a RunDue nested in it must not
    // run this expiry again.
    ++next->delivered;
    next->turn = ++turns_;
    {
      // The handler may stop the timer, which frees the slot: it runs on a
      // copy. A handler inside it (a modal loop's) keeps its own time.
      const std::function<void()> fire = next->fire;
      struct Restore {
        Duration& behind;
        Duration saved;
        ~Restore() { behind = saved; }
      } restore{behind_, behind_};
      // Due at 100 and run at 130, the handler sees 100, and 105 after 5 ms of work.
      behind_ = clock_() - due;
      fire();
    }
    ++ran;
    if (stop && stop()) break;
  }
  return ran;
}

std::optional<TimerQueue::TimePoint> TimerQueue::NextDue() const {
  std::optional<TimePoint> next;
  for (const auto& entry : slots_) {
    const TimePoint due = NextOf(entry.second);
    if (!next || due < *next) next = due;
  }
  return next;
}

std::optional<TimerQueue::TimePoint> TimerQueue::DueOf(const void* key) const {
  const auto it = slots_.find(key);
  if (it == slots_.end()) return std::nullopt;
  return NextOf(it->second);
}

std::optional<std::uint32_t> TimerQueue::IntervalOf(const void* key) const {
  const auto it = slots_.find(key);
  if (it == slots_.end()) return std::nullopt;
  return it->second.intervalMs;
}

std::optional<std::uint32_t> TimerQueue::ShortestInterval() const {
  std::optional<std::uint32_t> shortest;
  for (const auto& entry : slots_) {
    if (!shortest || entry.second.intervalMs < *shortest) shortest = entry.second.intervalMs;
  }
  return shortest;
}

}  // namespace lumora
