#pragma once
#include <windows.h>

namespace lumora {

// A left-button click on a window: pressed on it and released inside its
// client area. The window holds the mouse capture in between, so a release
// outside it still arrives and ends the press without a click.
class ClickTracker {
 public:
  // WM_LBUTTONDOWN.
  void Press(HWND hwnd) {
    pressed_ = true;
    SetCapture(hwnd);
  }

  // WM_LBUTTONUP: true when it completes a click.
  bool Release(HWND hwnd, LPARAM lParam) {
    // Read first: releasing the capture sends WM_CAPTURECHANGED, which
    // clears it.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!wasPressed) return false;
    RECT client;
    GetClientRect(hwnd, &client);
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&client, at) != FALSE;
  }

  // WM_CAPTURECHANGED: the press no longer ends in a click.
  void Cancel() { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace lumora
