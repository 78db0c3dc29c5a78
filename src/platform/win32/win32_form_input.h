#pragma once
// The user's keys, pointer movements, clicks and close requests on the
// windows that show a form, as the form takes them: on the form's own window
// a click, a key and a close are the form's; on an image's window a click and
// a movement are the image's; on a cover of another monitor they are the
// form's that covers the screen (a click on the form, a key the form's, a
// movement over its image, at a place outside it). A click is a left-button
// press and release on one window (CapturedClicks): one tracker for every
// window, as there is one mouse.
//
// Each handler these run may close the form, and with it its covers: nothing
// here touches the window after calling one.
#include <windows.h>

#include "platform/win32/captured_clicks.h"

namespace lumora {

class TForm;
class TImage;

class Win32FormInput {
 public:
  // A message to the form's window, to an image's window, or to a cover of
  // covering: true when it was input and is handled (its result is 0); other
  // messages are left alone.
  bool OnFormWindow(TForm& form, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnImageWindow(TImage& image, HWND hwnd, UINT message, LPARAM lParam);
  bool OnCover(TForm& covering, HWND cover, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  CapturedClicks clicks_;
};

}  // namespace lumora
