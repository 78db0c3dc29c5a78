#pragma once
#include <windows.h>

#include <cstdint>
#include <map>

namespace lumora {

class TTimer;

// The system timers behind the program's timers: SetTimer on a hidden
// message-only window, one timer id per TTimer, each WM_TIMER firing its
// TTimer. Modal loops (message boxes, the colour dialog) dispatch them too,
// so timers keep running while those are open.
class TimerWindow {
 public:
  TimerWindow() = default;
  ~TimerWindow();
  TimerWindow(const TimerWindow&) = delete;
  TimerWindow& operator=(const TimerWindow&) = delete;

  // Throws Error("Not enough timers available") when the system refuses.
  void Start(TTimer& timer, std::uint32_t intervalMs);
  void Stop(TTimer& timer);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND Window();

  HWND hwnd_ = nullptr;
  std::map<const TTimer*, UINT_PTR> ids_;
  std::map<UINT_PTR, TTimer*> timers_;
  UINT_PTR nextId_ = 1;
};

}  // namespace lumora
