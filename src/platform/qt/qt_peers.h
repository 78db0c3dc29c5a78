#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "drawing/canvas.h"
#include "components/backend.h"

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

// Where the changes of an image wait for their frame: the backend shows them
// at most once a frame, as its frame pacer says.
class QtFrames {
 public:
  virtual ~QtFrames() = default;
  // The image has changes waiting; show puts them on the screen, called once
  // at the frame that shows them.
  virtual void ShowAtNextFrame(const void* image, std::function<void()> show) = 0;
  // The image goes: nothing of it waits any more.
  virtual void Forget(const void* image) = 0;
};

// A widget for the control, under the widget of its parent control. The
// QApplication must exist.
std::unique_ptr<ControlPeer> CreateQtPeer(TControl& control, Backend& backend, QtFrames& frames);

// The widget showing a control; nullptr before its peer exists.
QWidget* WidgetOf(const TControl& control);

}  // namespace lumora
