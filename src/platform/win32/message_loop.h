#pragma once
#include <windows.h>

#include <functional>

namespace lumora {

// The program's message loop: gets and dispatches messages until WM_QUIT.
// No dialog manager (IsDialogMessage) stands in between, so Escape reaches
// the form as a character instead of becoming IDCANCEL; the loop itself
// moves the focus on Tab and Shift+Tab, in the controls' TabOrder.
// beforeInput runs before each key or mouse message is dispatched. With
// until, the loop also ends when that handle is signalled (a thread that
// ends), and a WM_QUIT it meets is left for the loop it runs inside.
void RunMessageLoop(const bool& quitRequested, const std::function<void()>& beforeInput,
                    HANDLE until = nullptr);

}  // namespace lumora
