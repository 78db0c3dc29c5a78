/*
 * Keeps one system timer on a hidden window and calls wake_ whenever its message arrives. Set
 * makes the window when first needed and arms or rearms the timer, Cancel stops it, and Proc finds
 * the object through the window's user data. The flag set_ tells whether the last Set succeeded
 * and has not been cancelled since.
 */
#include "platform/win32/wake_timer.h"

#include <algorithm>

namespace lumora {

namespace {
const wchar_t kWakeClass[] = L"LumoraWake";
constexpr UINT_PTR kTimerId = 1;
}  // namespace

WakeTimer::~WakeTimer() {
  if (hwnd_) {
    KillTimer(hwnd_, kTimerId);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

HWND WakeTimer::Window() {
  if (hwnd_) return hwnd_;
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &WakeTimer::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWakeClass;
    return RegisterClassExW(&wc);
  }();
  (void)atom;
  hwnd_ = CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return hwnd_;
}

// Delays above USER_TIMER_MAXIMUM are cut to it: 3,000,000,000 ms arms 2,147,483,647 ms. Without a
// window SetTimer is skipped and the result is false.
bool WakeTimer::Set(std::uint32_t delayMs) {
  HWND hwnd = Window();
  // The same id replaces the countdown it had.
  set_ = hwnd && SetTimer(hwnd, kTimerId, std::min<std::uint32_t>(delayMs, USER_TIMER_MAXIMUM),
                          nullptr) != 0;
  return set_;
}

void WakeTimer::Cancel() {
  // KillTimer also drops a WM_TIMER already waiting in the queue.
  if (hwnd_ && set_) KillTimer(hwnd_, kTimerId);
  set_ = false;
}

LRESULT CALLBACK WakeTimer::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    auto* self = reinterpret_cast<WakeTimer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) self->wake_();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace lumora
