#include "platform/win32/message_loop.h"

#include <windows.h>

#include "components/controls.h"
#include "components/form.h"
#include "components/tab_order.h"
#include "platform/win32/standard_controls.h"
#include "platform/win32/win32_peer.h"

namespace lumora {

namespace {

// Tab or Shift+Tab pressed in one of the program's forms: the focus goes to
// the next (previous) control in keyboard order. False when the key is left
// to the window (no form, no control to go to, Ctrl or Alt held).
bool MoveFocusOnTab(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  const Win32Peer* formPeer = PeerOf(root);
  const auto* form = formPeer ? dynamic_cast<const TForm*>(&formPeer->Control()) : nullptr;
  if (!form) return false;
  const Win32Peer* focused = PeerOf(GetFocus());
  const bool forward = GetKeyState(VK_SHIFT) >= 0;
  TControl* next = NextTabStop(*form, focused ? &focused->Control() : nullptr, forward);
  HWND target = next ? WindowOf(*next) : nullptr;
  if (!target) return false;
  SetFocus(target);
  // An edit entered from the keyboard has its text selected, ready to retype.
  if (IsSingleLineEdit(target)) SendMessageW(target, EM_SETSEL, 0, -1);
  return true;
}

// Enter on a focused push button presses it, as in a dialog; without the
// dialog manager the button itself answers only to the space bar.
bool PressButtonOnEnter(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
  const Win32Peer* peer = PeerOf(msg.hwnd);
  if (!peer || !dynamic_cast<const TButton*>(&peer->Control())) return false;
  SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
  return true;
}

void Dispatch(MSG& msg, const std::function<void()>& beforeInput) {
  const bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                     (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
  if (input && beforeInput) beforeInput();
  if (MoveFocusOnTab(msg) || PressButtonOnEnter(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

void RunMessageLoop(const bool& quitRequested, const std::function<void()>& beforeInput,
                    HANDLE until) {
  MSG msg;
  while (!quitRequested) {
    if (!until) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0 || got == -1) break;  // WM_QUIT, or no queue to read
    } else {
      const DWORD woke =
          MsgWaitForMultipleObjectsEx(1, &until, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woke != WAIT_OBJECT_0 + 1) break;  // signalled, or nothing to wait on
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) continue;  // a sent message only
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
    }
    Dispatch(msg, beforeInput);
  }
}

}  // namespace lumora
