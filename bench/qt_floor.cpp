// The toolkit floor for scripts/bench.sh: the least a Qt 6 full-screen
// program costs. One black full-screen widget that lights one more pixel
// every 333 ms, repainting just that pixel.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

class Floor : public QWidget {
 public:
  Floor() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      ++lit_;
      update(Pixel(lit_));
    });
    timer_.start(333);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    for (int i = 1; i <= lit_; ++i)
      if (event->rect().intersects(Pixel(i))) painter.fillRect(Pixel(i), Qt::green);
  }

 private:
  QRect Pixel(int i) const { return QRect(i % width(), (i / width()) % height(), 1, 1); }

  QTimer timer_;
  int lit_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Floor floor;
  floor.setWindowTitle("qt-floor");
  // Without a window manager the full-screen state alone changes no size.
  floor.setGeometry(QGuiApplication::primaryScreen()->geometry());
  floor.showFullScreen();
  return app.exec();
}
