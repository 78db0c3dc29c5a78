#pragma once
// The timers of a front end that runs its own event loop: when each is due,
// and how many expiries a late wake-up owes it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace lumora {

class TimerQueue {
 public:
  using Clock = std::chrono::steady_clock;
  // Intervals under this are counted from their start: a wake-up that comes
  // late delivers every expiry that fell due meanwhile, up to kMaxBacklog of
  // them after a stall. Longer ones fire once and skip what they missed.
  static constexpr std::uint32_t kPreciseBelowMs = 20;
  static constexpr std::chrono::milliseconds kMaxBacklog{100};

  // A repeating countdown of intervalMs (> 0) for key, replacing any it had.
  void Start(const void* key, std::uint32_t intervalMs, std::function<void()> fire,
             Clock::time_point now);
  void Stop(const void* key);
  void Clear() { slots_.clear(); }

  // Fires the expiries due at now, earliest first. A fired handler may start,
  // stop or restart any timer; stop() true ends the round at once.
  void FireDue(Clock::time_point now, const std::function<bool()>& stop);
  // When the next timer is due; nullopt with none running.
  std::optional<Clock::time_point> NextDue() const;

 private:
  struct Slot {
    std::chrono::nanoseconds interval;
    bool precise = false;
    Clock::time_point start;
    Clock::time_point next;
    std::int64_t delivered = 0;
    std::uint64_t generation = 0;
    std::function<void()> fire;
  };
  std::map<const void*, Slot> slots_;
  std::uint64_t generation_ = 0;
};

}  // namespace lumora
