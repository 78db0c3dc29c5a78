#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <string>

#include "components/backend.h"
#include "drawing/canvas.h"
#include "platform/common/paced_backend.h"

class QWidget;
class QKeyEvent;

namespace lumora {

class TControl;

inline QString ToQString(const std::string& utf8) { return QString::fromStdString(utf8); }

// A colour number as Qt sees it; system colours come from the application's
// palette.
QColor ToQColor(TColorValue color);
TColorValue FromQColor(const QColor& color);

// The font of a control: Height is the character height in pixels (its
// magnitude; 0 leaves Qt's default size). Faces missing on this system fall
// back to one of the same kind (serif, sans serif, fixed pitch).
QFont ToQFont(const TFont& font);

// The character a key press types, as the form's key handler receives it;
// -1 for keys that type none.
int KeyChar(const QKeyEvent& event);

// A widget for the control, under the widget of its parent control. The
// QApplication must exist.
// Images show their changes at the backend's frames.
std::unique_ptr<ControlPeer> CreateQtPeer(TControl& control, PacedBackend& backend);

// The widget showing a control; nullptr before its peer exists.
QWidget* WidgetOf(const TControl& control);

}  // namespace lumora
