#pragma once
// A message box over a form that covers the screen, shown by a thread of its
// own while this thread goes on with its messages: the drawing goes on, and
// the box is not modal to the form. The form stays enabled, so its clicks and
// its pointer's movements still end the run, an Escape typed into the box
// reaches the form too, and a click on the form does not bring the form above
// the box. A run that ends while the box is open does not wait for it: the
// box is left to the process's end, like the program's other windows (see
// LeaveWindowsToProcessEnd).
#include <windows.h>

#include <functional>
#include <string>

namespace lumora {

class FullScreenBox {
 public:
  // Shows the box above form and runs this thread's messages (beforeInput as
  // RunMessageLoop takes it) until the box is closed or quitRequested is
  // set.
  static void Show(HWND form, const std::wstring& text, const std::wstring& caption, UINT flags,
                   const bool& quitRequested, const std::function<void()>& beforeInput);

  // Whether such a box is open now: the form's window then answers a click
  // without becoming active.
  static bool Open();
};

}  // namespace lumora
