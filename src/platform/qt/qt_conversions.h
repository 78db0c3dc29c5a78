#pragma once
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <string>

#include "base/color.h"
#include "components/form.h"
#include "drawing/canvas.h"

class QKeyEvent;

namespace lumora {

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

// A form's icon, its large and small pictures.
QIcon ToQIcon(const TIcon& icon);

}  // namespace lumora
