/*
 * Runs the program's timers on one hidden window, made by the first Start. Start gives a timer an
 * id on first use, arms it and records the pair in two maps, ids_ by timer and timers_ by id; Stop
 * removes it from both, so the maps match. Proc looks up a WM_TIMER's id in timers_ and fires the
 * timer found there.
 */
#include "platform/win32/timer_window.h"

#include "base/error.h"
#include "components/timer.h"

namespace lumora {

namespace {
const wchar_t kTimerClass[] = L"LumoraTimers";
}  // namespace

TimerWindow::~TimerWindow() {
  if (hwnd_) {
    for (const auto& entry : timers_) KillTimer(hwnd_, entry.first);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

HWND TimerWindow::Window() {
  if (hwnd_) return hwnd_;
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &TimerWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kTimerClass;
    return RegisterClassExW(&wc);
  }();
  (void)atom;
  hwnd_ = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return hwnd_;
}

void TimerWindow::Start(TTimer& timer, std::uint32_t intervalMs) {
  HWND hwnd = Window();
  UINT_PTR id = 0;
  const auto known = ids_.find(&timer);
  if (known != ids_.end()) {
    id = known->second;
  } else {
    // Ids count up from 1 and are not reused after Stop, so a late WM_TIMER cannot fire another
    // timer.
    id = nextId_++;
  }
  // The same id replaces a countdown the timer already had.
  if (!hwnd || SetTimer(hwnd, id, intervalMs, nullptr) == 0) {
    // A timer that was running loses its entries before the throw; a new one has none yet.
    if (known != ids_.end()) Stop(timer);
    throw Error("Not enough timers available");
  }
  ids_[&timer] = id;
  timers_[id] = &timer;
}

void TimerWindow::Stop(TTimer& timer) {
  const auto it = ids_.find(&timer);
  if (it == ids_.end()) return;
  // KillTimer also drops a WM_TIMER already waiting in the queue.
  if (hwnd_) KillTimer(hwnd_, it->second);
  timers_.erase(it->second);
  ids_.erase(it);
}

LRESULT CALLBACK TimerWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    auto* self = reinterpret_cast<TimerWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
      const auto it = self->timers_.find(wParam);
      // The iterator is not used after Fire, during which a Stop may erase the entry.
      if (it != self->timers_.end()) it->second->Fire();
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace lumora
