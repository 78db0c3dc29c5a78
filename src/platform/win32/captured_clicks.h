#pragma once
#include <windows.h>

#include "platform/common/click_tracker.h"

namespace lumora {

// Left-button clicks on windows: pressed on one and released inside its
// client area. The window holds the mouse capture in between, so a release
// outside it still arrives and ends the press without a click, and losing
// the capture cancels the press.
class CapturedClicks {
 public:
  // WM_LBUTTONDOWN.
  void Press(HWND hwnd) {
    // Captured first: the window that loses the capture hears of it before
    // this press is recorded.
    SetCapture(hwnd);
    clicks_.Press(hwnd);
  }

  // WM_LBUTTONUP: true when it completes a click.
  bool Release(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // Decided first: releasing the capture sends WM_CAPTURECHANGED, which
    // cancels the press.
    const bool click = clicks_.Release(PtInRect(&client, at) ? hwnd : nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
    return click;
  }

  // WM_CAPTURECHANGED: the press no longer ends in a click.
  void Cancel() { clicks_.Cancel(); }

 private:
  ClickTracker<HWND> clicks_;
};

}  // namespace lumora
