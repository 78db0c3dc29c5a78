#pragma once
#include <windows.h>

#include <memory>

#include "components/form.h"
#include "platform/win32/win32_form_input.h"
#include "platform/win32/win32_peer.h"

namespace lumora {

// The window styles of a form's border style: a borderless popup, a fixed
// dialog frame, or the sizeable frame with a title bar. The frame insets the
// form computes its client area with come from these same styles.
DWORD FormStyle(TBorderStyle style);
DWORD FormExStyle(TBorderStyle style);

// The top-level window of a form. A borderless form as large as the primary
// screen at its corner is the full-screen layout: it stays on top, and black
// windows cover every other monitor while it shows. Input on the window and
// its covers goes through input.
std::unique_ptr<Win32Peer> CreateFormPeer(TForm& form, Backend& backend, Win32FormInput& input);

}  // namespace lumora
