#include "platform/win32/win32_form_input.h"

#include "components/form.h"
#include "components/image.h"
#include "platform/win32/key_chars.h"
#include "platform/win32/win32_peer.h"

namespace lumora {

namespace {

// The client position a mouse message carries.
POINT PositionOf(LPARAM lParam) {
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The image a movement on a cover is reported to: the form's first visible
// one that has a window.
TImage* PointerImage(const TForm& form) {
  for (TControl* control : form.Controls()) {
    auto* image = dynamic_cast<TImage*>(control);
    if (image && image->Visible() && WindowOf(*image)) return image;
  }
  return nullptr;
}

}  // namespace

bool Win32FormInput::OnFormWindow(TForm& form, HWND hwnd, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
  switch (message) {
    case WM_CHAR: {
      // On the form's window only while the form itself has the focus: a
      // focused control keeps its characters.
      const int key = KeyCharOf(wParam);
      if (key >= 0) form.UserKeyPress(static_cast<char>(static_cast<unsigned char>(key)));
      return true;
    }
    case WM_CLOSE:
      // The form decides: closing it hides its window.
      if (form.Visible()) form.UserCloseRequest();
      return true;
    case WM_LBUTTONDOWN:
      clicks_.Press(hwnd);
      return true;
    case WM_LBUTTONUP:
      if (clicks_.Release(hwnd, lParam)) form.UserClick();
      return true;
    case WM_CAPTURECHANGED:
      clicks_.Cancel();
      return true;
    default:
      return false;
  }
}

bool Win32FormInput::OnImageWindow(TImage& image, HWND hwnd, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      const POINT at = PositionOf(lParam);
      image.UserMouseMove(at.x, at.y);
      return true;
    }
    case WM_LBUTTONDOWN:
      clicks_.Press(hwnd);
      return true;
    case WM_LBUTTONUP:
      if (clicks_.Release(hwnd, lParam)) image.UserClick();
      return true;
    case WM_CAPTURECHANGED:
      clicks_.Cancel();
      return true;
    default:
      return false;
  }
}

bool Win32FormInput::OnCover(TForm& covering, HWND cover, UINT message, WPARAM wParam,
                             LPARAM lParam) {
  if (message != WM_MOUSEMOVE) {
    // A key of a cover that got the keyboard after all, Alt+F4 on it, and
    // its clicks count as the form's own.
    return OnFormWindow(covering, cover, message, wParam, lParam);
  }
  TImage* image = PointerImage(covering);
  if (!image) return true;
  // Where the pointer is from the image's corner.
  POINT at = PositionOf(lParam);
  MapWindowPoints(cover, WindowOf(*image), &at, 1);
  image->UserMouseMove(at.x, at.y);
  return true;
}

}  // namespace lumora
