/*
 * Keeps one slot per key and works out in FireDue how many expiries each due slot is owed before
 * calling its handler. Due keys are gathered first and looked up again before each call, because
 * handlers may change the map. The caller passes in the current time; the queue reads no clock.
 */
#include "platform/x11/timer_queue.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace lumora {

void TimerQueue::Start(const void* key, std::uint32_t intervalMs, std::function<void()> fire,
                       Clock::time_point now) {
  Slot& slot = slots_[key];
  // At least 1 ms, as FireDue divides by the interval.
  slot.interval = std::chrono::milliseconds(std::max<std::uint32_t>(intervalMs, 1));
  slot.precise = intervalMs < kPreciseBelowMs;
  slot.start = now;
  slot.next = now + slot.interval;
  slot.delivered = 0;
  // A new generation: expiries still owed to the old countdown are dropped.
  slot.generation = ++generation_;
  slot.fire = std::move(fire);
}

void TimerQueue::Stop(const void* key) { slots_.erase(key); }

std::optional<TimerQueue::Clock::time_point> TimerQueue::NextDue() const {
  std::optional<Clock::time_point> next;
  for (const auto& entry : slots_) {
    if (!next || entry.second.next < *next) next = entry.second.next;
  }
  return next;
}

void TimerQueue::FireDue(Clock::time_point now, const std::function<bool()>& stop) {
  std::vector<std::pair<Clock::time_point, const void*>> due;
  for (const auto& [key, slot] : slots_) {
    if (slot.next <= now) due.emplace_back(slot.next, key);
  }
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    // An earlier handler may have stopped or restarted this one.
    auto it = slots_.find(entry.second);
    if (it == slots_.end() || it->second.next > now) continue;
    Slot& slot = it->second;
    std::int64_t count = 1;
    if (slot.precise) {
      // With 10 ms, 2 delivered and 57 ms since the start, 5 have expired: 3 are owed and the next
      // is due at 60 ms. After a stall until 1000 ms, delivered jumps to 90 and 10 are owed.
      const std::int64_t expiries = (now - slot.start) / slot.interval;
      const std::int64_t backlog = std::max<std::int64_t>(1, kMaxBacklog / slot.interval);
      if (expiries - slot.delivered > backlog) slot.delivered = expiries - backlog;
      count = std::max<std::int64_t>(1, expiries - slot.delivered);
      slot.next = slot.start + slot.interval * (slot.delivered + count + 1);
    } else {
      slot.next += slot.interval;
      // A 50 ms timer due at 100 is next due at 150 when run at 120, but at 220 when run at 170.
      if (slot.next <= now) slot.next = now + slot.interval;
    }
    const std::uint64_t generation = slot.generation;
    // The handler may free the slot: it runs on a copy.
    const std::function<void()> fire = slot.fire;
    for (std::int64_t i = 0; i < count; ++i) {
      it = slots_.find(entry.second);
      if (it == slots_.end() || it->second.generation != generation) break;
      // Counted before the call, since the handler may free the slot.
      ++it->second.delivered;
      fire();
      if (stop && stop()) return;
    }
  }
}

}  // namespace lumora
