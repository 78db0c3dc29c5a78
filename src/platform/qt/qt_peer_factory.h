#pragma once
#include <memory>

#include "components/backend.h"
#include "components/component.h"
#include "platform/common/paced_backend.h"

class QWidget;

namespace lumora {

// A widget for the control, under the widget of its parent control. The
// QApplication must exist. Forms and images get theirs at once; any other
// control when it first shows, so that a full-screen run never pays for the
// options panel's widgets. Images show their changes at the backend's
// frames.
std::unique_ptr<ControlPeer> CreateQtPeer(TControl& control, PacedBackend& backend);

// The widget showing a control; nullptr before its peer exists, or while
// the control has not shown yet.
QWidget* WidgetOf(const TControl& control);

// Gives the widgets of the children that show now, once their parent shows.
void ShowChildren(const TControl& control);

}  // namespace lumora
