#pragma once
#include <memory>

#include "components/component.h"
#include "platform/win32/win32_peer.h"

namespace lumora {

// The native control for a group box, static text, label, button, check box,
// edit or memo; nullptr for a control of another kind.
std::unique_ptr<Win32Peer> CreateStandardControlPeer(TControl& control, Backend& backend);

// Whether the window is one of the edits these peers make (single line), so
// that entering it by the Tab key selects its text.
bool IsSingleLineEdit(HWND hwnd);

}  // namespace lumora
