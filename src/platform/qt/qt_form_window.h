#pragma once
#include <memory>

#include "components/backend.h"
#include "components/form.h"
#include "platform/qt/qt_peer.h"

namespace lumora {

// The top-level window of a form. A form that covers the screen is the
// full-screen layout: frameless, on top, and shown full screen. Tab and
// Shift+Tab follow the controls' tab order; a window opens with the focus on
// its first control in that order.
std::unique_ptr<QtPeer> CreateQtFormPeer(TForm& form, Backend& backend);

}  // namespace lumora
