#pragma once
// The timers of every front end: when each is due, the order their expiries
// run in, how many a late wake-up still owes, and the time a handler sees.
// It reads no clock of its own: the front end gives it one (the steady clock,
// or a test's virtual clock).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace lumora {

class TimerQueue {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  using Duration = Clock::duration;

  // The expiries of a timer lie on its grid, start + k * interval. A wake-up
  // that comes late runs the ones that fell due meanwhile: all of those of
  // the last kMaxBacklog for intervals under kCatchUpBelowMs, only the last
  // one for longer intervals. Nothing older is made up, and nothing runs
  // before its due time.
  static constexpr std::uint32_t kCatchUpBelowMs = 20;
  static constexpr std::chrono::milliseconds kMaxBacklog{100};

  explicit TimerQueue(std::function<TimePoint()> clock);

  // The time the program lives in: inside a handler, the due time of the
  // expiry it runs for plus the time the handler has taken so far, so that a
  // handler run late in a batch sees the time it was due at; elsewhere the
  // clock.
  TimePoint Now() const { return clock_() - behind_; }
  // How far Now() lies behind the clock: zero outside the handlers.
  Duration Behind() const { return behind_; }

  // A repeating countdown of intervalMs (> 0) for key from Now(), replacing
  // any it had; each expiry calls fire.
  void Start(const void* key, std::uint32_t intervalMs, std::function<void()> fire);
  void Stop(const void* key);
  void Clear() { slots_.clear(); }

  // Runs every expiry due by the clock's time at the call, one at a time in
  // order of due time; of two due at once, the timer started or run longer
  // ago goes first. A handler may start, stop or restart any timer, and that
  // holds for the expiries still to run, in this call too. stop() true ends
  // the round after a handler. Returns how many handlers ran.
  std::size_t RunDue(const std::function<bool()>& stop = {});

  // The next due time of all timers, of one; nullopt when none runs.
  std::optional<TimePoint> NextDue() const;
  std::optional<TimePoint> DueOf(const void* key) const;
  std::optional<std::uint32_t> IntervalOf(const void* key) const;
  // The shortest interval of the running timers.
  std::optional<std::uint32_t> ShortestInterval() const;
  // The latest due time a handler ran for (the earliest time before any).
  TimePoint LastDue() const { return lastDue_; }

 private:
  struct Slot {
    std::uint32_t intervalMs = 0;
    Duration interval{};
    TimePoint start;
    std::int64_t delivered = 0;  // expiries run (or skipped) since start
    std::uint64_t turn = 0;      // when it was started or last run
    std::function<void()> fire;
  };
  static TimePoint NextOf(const Slot& slot) {
    return slot.start + slot.interval * (slot.delivered + 1);
  }
  // Skips the expiries owed at now beyond what the slot may make up.
  static void Trim(Slot& slot, TimePoint now);

  std::function<TimePoint()> clock_;
  std::map<const void*, Slot> slots_;
  std::uint64_t turns_ = 0;
  Duration behind_{};
  TimePoint lastDue_ = TimePoint::min();
};

}  // namespace lumora
