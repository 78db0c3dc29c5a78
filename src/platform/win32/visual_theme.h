#pragma once
#include <windows.h>

namespace lumora {

// Draws the control in the classic look instead of the visual theme, so that
// the colours its parent answers to WM_CTLCOLOR* show (a themed check box
// ignores them). uxtheme.dll is loaded on first need; without it there is no
// theme to switch off.
void UseClassicLook(HWND control);

}  // namespace lumora
