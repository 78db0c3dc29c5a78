#include "platform/qt/qt_image_presenter.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/common/click_tracker.h"

namespace lumora {

namespace {

class ImageWidget : public QWidget {
 public:
  ImageWidget(TImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    // Every pixel is painted below: no background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
  }

  std::function<void()> OnPainted;

 protected:
  static constexpr int kBandRows = 64;

  void paintEvent(QPaintEvent* event) override {
    if (OnPainted) OnPainted();
    QPainter painter(this);
    const Raster& raster = image_.Picture.Bitmap.Pixels();
    const QRect picture(0, 0, raster.Width(), raster.Height());
    QImage image;
    if (!picture.isEmpty()) {
      // The raster's pixels are already in Qt's RGB32 layout: shown in place.
      image = QImage(reinterpret_cast<const uchar*>(raster.Data()), raster.Width(), raster.Height(),
                     static_cast<qsizetype>(raster.Width()) * 4, QImage::Format_RGB32);
    }
    const QColor background = palette().color(QPalette::Window);
    for (const QRect& rect : event->region()) {
      const QRect inside = rect & picture;
      // In bands of a few rows: Qt hands taller copies to worker threads,
      // which for a copy this cheap costs more in wake-ups than it saves.
      for (int top = inside.top(); top <= inside.bottom(); top += kBandRows) {
        const QRect band(inside.left(), top, inside.width(),
                         std::min(kBandRows, inside.bottom() + 1 - top));
        painter.drawImage(band.topLeft(), image, band);
      }
      for (const QRect& outside : QRegion(rect).subtracted(QRegion(picture)))
        painter.fillRect(outside, background);
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const QPointF at = event->position();
    image_.UserMouseMove(static_cast<std::int32_t>(std::floor(at.x())),
                         static_cast<std::int32_t>(std::floor(at.y())));
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) clicks_.Press(this);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && clicks_.Release(WidgetUnder(*this, *event)))
      image_.UserClick();
  }

 private:
  TImage& image_;
  ClickTracker<const QWidget*> clicks_;
};

class ImagePeer : public QtPeer {
 public:
  ImagePeer(TImage& image, PacedBackend& backend) : QtPeer(image, backend), frames_(backend) {
    auto* widget = new ImageWidget(image, ParentWidgetOf(image));
    widget->OnPainted = [this] { awaitingPaint_ = false; };
    SetWidget(widget);
  }
  ~ImagePeer() override { frames_.ForgetFrame(this); }

  // Only the changed part is repainted: an edge, an overlay box. The
  // changes wait for the frame the backend shows them in: changes that come
  // faster than frames (edges at a line delay of a few milliseconds) are
  // shown together.
  void Invalidate(const TRect& rect) override {
    if (rect.IsEmpty() || !Widget()) return;
    const QRect changed(rect.left, rect.top, rect.Width(), rect.Height());
    // Shown but not painted yet: it goes into that same repaint.
    if (awaitingPaint_) {
      Widget()->update(changed);
      return;
    }
    if (pending_.isEmpty()) frames_.ShowAtNextFrame(this, [this] { Show(); });
    pending_ += changed;
  }

 protected:
  bool FillsBackground() const override { return false; }

 private:
  void Show() {
    if (Widget() && !pending_.isEmpty()) {
      Widget()->update(pending_);
      awaitingPaint_ = true;
    }
    pending_ = QRegion();
  }

  PacedBackend& frames_;
  QRegion pending_;
  bool awaitingPaint_ = false;
};

}  // namespace

std::unique_ptr<QtPeer> CreateQtImagePeer(TImage& image, PacedBackend& backend) {
  return std::make_unique<ImagePeer>(image, backend);
}

}  // namespace lumora
