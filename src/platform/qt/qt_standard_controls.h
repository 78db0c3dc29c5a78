#pragma once
#include <memory>

#include "components/backend.h"
#include "components/component.h"
#include "platform/qt/qt_peer.h"

namespace lumora {

// The Qt widget for a group box, static text, label, button, check box, edit
// or memo; a control of any other kind is an empty area in its colour.
std::unique_ptr<QtPeer> CreateQtStandardControlPeer(TControl& control, Backend& backend);

}  // namespace lumora
