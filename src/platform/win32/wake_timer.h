#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

namespace lumora {

// The front end's one wake source: one system timer (SetTimer) on a hidden
// message-only window, set to the next wake-up of the shared timer queue and
// frame pacer. Modal loops (message boxes, the colour dialog, a window being
// moved) dispatch its WM_TIMER too, so the program's timers keep running
// while they are open. Below the system's tick it wakes at the tick, late:
// the queue then runs every expiry that fell due meanwhile.
class WakeTimer {
 public:
  explicit WakeTimer(std::function<void()> wake) : wake_(std::move(wake)) {}
  ~WakeTimer();
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

  // Calls wake after delayMs, and every delayMs after that until set again
  // or cancelled; false when the system refuses.
  bool Set(std::uint32_t delayMs);
  void Cancel();

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND Window();

  std::function<void()> wake_;
  HWND hwnd_ = nullptr;
  bool set_ = false;
};

}  // namespace lumora
