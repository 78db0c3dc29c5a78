#include "platform/qt/qt_conversions.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lumora {

QColor ToQColor(TColorValue color) {
  if (IsSystemColor(color)) {
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
      case clWindow:
        return palette.color(QPalette::Base);
      case clWindowText:
        return palette.color(QPalette::Text);
      default:  // button face and whatever else: the dialog background
        return palette.color(QPalette::Window);
    }
  }
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TColorValue FromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return MakeColor(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                   static_cast<std::uint8_t>(rgb.blue()));
}

namespace {

QFont::StyleHint HintFor(const std::string& face) {
  QString name = ToQString(face).toLower();
  if (name == "terminal" || name.contains("courier") || name.contains("mono") ||
      name.contains("fixedsys") || name.contains("console"))
    return QFont::Monospace;
  if (name.contains("times") || (name.contains("serif") && !name.contains("sans")))
    return QFont::Serif;
  return QFont::SansSerif;
}

// The face to ask Qt for: MS Sans Serif, a Windows bitmap face, is asked for
// as Arial, which fontconfig resolves to a metric-compatible face (Liberation
// Sans); asked for by its own name it would fall back to a much wider one.
QString FamilyFor(const std::string& face) {
  const QString name = ToQString(face);
  const QString lower = name.toLower();
  if (lower == "ms sans serif" || lower == "microsoft sans serif") return "Arial";
  return name;
}

}  // namespace

QFont ToQFont(const TFont& font) {
  QFont result(FamilyFor(font.Name));
  result.setStyleHint(HintFor(font.Name));
  // The magnitude in 64 bits: the most negative height has none in 32.
  const std::int64_t pixels = std::llabs(static_cast<long long>(font.Height));
  if (pixels > 0) result.setPixelSize(static_cast<int>(std::min<std::int64_t>(pixels, 4096)));
  return result;
}

int KeyChar(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    default:
      break;
  }
  const QString text = event.text();
  if (text.size() != 1) return -1;
  const char16_t unit = text.at(0).unicode();
  // One byte per character: Latin-1 passes, the rest types nothing.
  return unit < 256 ? static_cast<unsigned char>(unit) : -1;
}

QIcon ToQIcon(const TIcon& icon) {
  QIcon result;
  for (const ArgbImage* picture : {&icon.Large, &icon.Small}) {
    if (picture->Width <= 0 || picture->Height <= 0) continue;
    const QImage image(reinterpret_cast<const uchar*>(picture->Pixels.data()), picture->Width,
                       picture->Height, static_cast<qsizetype>(picture->Width) * 4,
                       QImage::Format_ARGB32);
    result.addPixmap(QPixmap::fromImage(image.copy()));
  }
  return result;
}

}  // namespace lumora
