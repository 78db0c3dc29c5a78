/*
 * Wraps the application's style in a proxy that multiplies its pixel metrics, then enlarges the
 * application's font by the same factor.
 */
#include "platform/qt/qt_scaled_style.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleOption>
#include <cmath>

namespace lumora {

namespace {

class ScaledStyle : public QProxyStyle {
 public:
  explicit ScaledStyle(double factor) : factor_(factor) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // Rounded to the nearest pixel: a metric of 13 at factor 1.25 is 16.25 and becomes 16.
    return static_cast<int>(
        std::lround(QProxyStyle::pixelMetric(metric, option, widget) * factor_));
  }

 private:
  double factor_;
};

}  // namespace

void ScaleApplicationStyle(double factor) {
  if (!(factor > 1.001) || factor > 64) return;     // sane ratios only reach here
  QApplication::setStyle(new ScaledStyle(factor));  // the application owns it
  QFont font = QApplication::font();
  // A font sized in pixels reports a point size of -1, so it is scaled in pixels instead.
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  } else if (font.pixelSize() > 0) {
    font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * factor)));
  }
  QApplication::setFont(font);
}

}  // namespace lumora
