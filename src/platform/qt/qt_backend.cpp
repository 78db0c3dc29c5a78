#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <utility>

#include "base/error.h"
#include "drawing/raster.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_platform.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_scale_factor.h"
#include "platform/qt/qt_scaled_style.h"

namespace lumora {

namespace {

// Runs the expiries due before each key, click or pointer movement reaches
// its widget: input is handled after the expiries that fell due before it.
class InputGate : public QObject {
 public:
  explicit InputGate(std::function<void()> before) : before_(std::move(before)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        before_();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> before_;
};

// The timers run on the shared queue, woken by one QTimer set to the
// pacer's next wake-up; the images' changes wait for the pacer's frame.
class QtBackend final : public PosixBackend {
 public:
  QtBackend(int& argc, char** argv, std::function<TimerQueue::TimePoint()> clock)
      : PosixBackend(std::move(clock)), argc_(argc), argv_(argv) {
    // Full-screen pictures on large pages: a handful of page faults instead
    // of two thousand when the picture is first drawn.
    SetPixelMemoryAdvice(posix::AdviseLargePages);
  }

  ~QtBackend() override {
    // Timers and everything else of Qt go before the application object.
    Timers().Clear();
    gate_.reset();
    wake_.reset();
    app_.reset();
  }

  TSize ScreenSize() override {
    App();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect r = screen->geometry();
    return {r.width(), r.height()};
  }

  TFrameInsets FrameInsets(TBorderStyle style, std::int32_t /*pixelsPerInch*/) override {
    // A desktop window manager draws its frame at its own size whatever Qt's
    // scale; the real frame is known only after the window is shown, and may
    // differ.
    return TypicalFrameInsets(style);
  }

  // The primary screen's, as Qt would scale it (qt_scale_factor.h).
  std::int32_t ScreenPixelsPerInch() override {
    App();
    return pixelsPerInch_;
  }

  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
    App();
    return CreateQtPeer(control, *this);
  }

  void ShowMessageBox(const std::string& caption, const std::string& text,
                      TMessageIcon icon) override {
    App();
    QMessageBox box(icon == TMessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    ToQString(caption), ToQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Above a full-screen window, and with a pointer even over one that hides it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setCursor(Qt::ArrowCursor);
    box.exec();
  }

  bool ExecuteColorDialog(TColorValue& color) override {
    App();
    const QColor chosen = QColorDialog::getColor(ToQColor(color), QApplication::activeWindow());
    if (!chosen.isValid()) return false;
    color = FromQColor(chosen);
    return true;
  }

  void RunMessageLoop() override {
    if (quitRequested_) return;
    App().exec();
  }

  void QuitMessageLoop() override {
    quitRequested_ = true;
    // Not quit(): that first asks every window to close, which would run the
    // forms' close handlers, and a form that stays open would cancel it.
    if (app_) QCoreApplication::exit(0);
  }

 private:
  bool ArmWake() override {
    const std::optional<TimerQueue::TimePoint> wake = Frames().NextWake(ChangesWaiting());
    if (!wake) {
      if (wake_) wake_->stop();
      return true;
    }
    App();
    // Whole milliseconds, rounded up: the wake-up comes no earlier than due.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - ClockNow()).count();
    // Repeating: a wake-up a modal loop holds up comes again, so timers
    // keep running while a dialog is open.
    wake_->start(static_cast<int>(std::clamp<std::int64_t>(left, 0, INT_MAX)));
    return wake_->isActive();
  }

  QApplication& App() {
    if (!app_) {
      // The program works in device pixels, as the drawing must match pixel
      // for pixel: Qt scales nothing, neither from the screen's density nor
      // from a scale factor the desktop sets for every Qt program (those
      // apply even with scaling switched off). The forms scale their
      // designed layout by the same settings themselves.
      const QtScaleSettings scale = QtScaleSettings::FromEnvironment();
      qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
      qunsetenv("QT_SCALE_FACTOR");
      qunsetenv("QT_SCREEN_SCALE_FACTORS");
      app_ = std::make_unique<QApplication>(argc_, argv_);
      // Only the program closes its windows and ends the loop.
      app_->setQuitOnLastWindowClosed(false);
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QtScreenFacts facts{screen->name().toStdString(),
                                  static_cast<int>(QGuiApplication::screens().indexOf(screen)),
                                  screen->logicalDotsPerInch()};
        const double ratio = QtDevicePixelRatio(scale, facts);
        pixelsPerInch_ = PixelsPerInchOfRatio(ratio);
        // The style follows the logical DPI by itself: it takes the rest.
        if (facts.LogicalDpi > 0) ScaleApplicationStyle(ratio * 96 / facts.LogicalDpi);
      }
      wake_ = std::make_unique<QTimer>();
      wake_->setTimerType(Qt::PreciseTimer);
      QObject::connect(wake_.get(), &QTimer::timeout, wake_.get(), [this] { Wake(); });
      gate_ = std::make_unique<InputGate>([this] { Timers().RunDue(); });
      app_->installEventFilter(gate_.get());
    }
    return *app_;
  }

  int& argc_;
  char** argv_;
  std::unique_ptr<QApplication> app_;
  std::int32_t pixelsPerInch_ = 96;
  std::unique_ptr<QTimer> wake_;
  std::unique_ptr<InputGate> gate_;
  bool quitRequested_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv) {
  return CreateQtBackend(argc, argv, &TimerQueue::Clock::now);
}

std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv,
                                         std::function<TimerQueue::TimePoint()> clock) {
  return std::make_unique<QtBackend>(argc, argv, std::move(clock));
}

}  // namespace lumora
