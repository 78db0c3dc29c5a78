#include "platform/win32/full_screen_box.h"

#include "components/form.h"

namespace lumora {

namespace {

// The form under the box open now; one box at a time.
TForm* under = nullptr;

// Sees the messages of the box's own loop before the box does.
LRESULT CALLBACK BeforeTheBox(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && under && msg && msg->message == WM_KEYDOWN &&
      msg->wParam == VK_ESCAPE) {
    // The box closes by it too; when the form ends the run, its loop ends
    // with the message loop.
    under->UserKeyPress(27);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

FullScreenBox::FullScreenBox(TForm& form) {
  under = &form;
  hook_ = SetWindowsHookExW(WH_MSGFILTER, BeforeTheBox, nullptr, GetCurrentThreadId());
}

FullScreenBox::~FullScreenBox() {
  if (hook_) UnhookWindowsHookEx(hook_);
  under = nullptr;
}

bool FullScreenBox::Open() { return under != nullptr; }

}  // namespace lumora
