#include "platform/qt/qt_backend.h"

#include <QtGui/qguiapplication_platform.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "drawing/raster.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/stop_signals.h"
#include "platform/qt/qt_conversions.h"
#include "platform/qt/qt_peer_factory.h"
#include "platform/qt/qt_scale_factor.h"
#include "platform/qt/qt_scaled_style.h"

namespace lumora {

namespace {

// The Xft.dpi of the X display Qt runs on (its root window's resources);
// nullopt on another platform or when the desktop names none.
std::optional<double> XftDpiOfDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return std::nullopt;
  // At most a megabyte of resources, counted in 32-bit units.
  const xcb_get_property_cookie_t cookie = xcb_get_property(
      connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 18);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (!reply) return std::nullopt;
  const std::string resources(static_cast<const char*>(xcb_get_property_value(reply)),
                              static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return XftDpiOf(resources);
}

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
  QtBackend(int& argc, char** argv, const StopSignals* stops,
            std::function<TimerQueue::TimePoint()> clock)
      : PosixBackend(std::move(clock)), argc_(argc), argv_(argv), stops_(stops) {
    // Full-screen pictures on large pages: a handful of page faults instead
    // of two thousand when the picture is first drawn.
    SetPixelMemoryAdvice(posix::AdviseLargePages);
  }

  ~QtBackend() override {
    // Timers and everything else of Qt go before the application object.
    Timers().Clear();
    stopNotifier_.reset();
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

  TRect WorkAreaOf(const TRect& window) override {
    App();
    const QRect wanted(window.left, window.top, window.Width(), window.Height());
    // The screen that holds most of the window, else the nearest.
    const QScreen* best = QGuiApplication::primaryScreen();
    long long bestOverlap = -1;
    long long bestDistance = LLONG_MAX;
    for (const QScreen* screen : QGuiApplication::screens()) {
      const QRect g = screen->geometry();
      const QRect overlap = g.intersected(wanted);
      const long long shared =
          overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
      const QPoint d = g.center() - wanted.center();
      const long long distance =
          static_cast<long long>(d.x()) * d.x() + static_cast<long long>(d.y()) * d.y();
      if (shared > bestOverlap || (shared == bestOverlap && distance < bestDistance)) {
        best = screen;
        bestOverlap = shared;
        bestDistance = distance;
      }
    }
    if (!best) return Backend::WorkAreaOf(window);
    const QRect r = best->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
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
    App();
    // A signal that came during the start-up.
    TakeStopRequest();
    if (quitRequested_) return;
    app_->exec();
  }

  void QuitMessageLoop() override {
    quitRequested_ = true;
    // Not quit(): that first asks every window to close, which would run the
    // forms' close handlers, and a form that stays open would cancel it.
    if (app_) QCoreApplication::exit(0);
  }

 private:
  // A stop signal that came is handed on once, in the event loop.
  void TakeStopRequest() {
    if (!stops_ || stopTaken_ || !stops_->Requested()) return;
    stopTaken_ = true;
    RequestStop();
  }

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
      // Nor does it take the logical DPI from the desktop (Xft.dpi): Qt
      // would scale its fonts and style by whatever number it names, 1 or
      // 100000 alike. It is told 96, and the program scales by a sane ratio
      // of the desktop's settings itself.
      const QtScaleSettings scale = QtScaleSettings::FromEnvironment();
      qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
      qunsetenv("QT_SCALE_FACTOR");
      qunsetenv("QT_SCREEN_SCALE_FACTORS");
      qputenv("QT_FONT_DPI", "96");
      app_ = std::make_unique<QApplication>(argc_, argv_);
      // Only the program closes its windows and ends the loop.
      app_->setQuitOnLastWindowClosed(false);
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QtScreenFacts facts{screen->name().toStdString(),
                                  static_cast<int>(QGuiApplication::screens().indexOf(screen)),
                                  LogicalDpiOf(scale, XftDpiOfDisplay())};
        const QRect area = screen->geometry();
        const double ratio =
            SaneDevicePixelRatio(QtDevicePixelRatio(scale, facts), area.width(), area.height());
        pixelsPerInch_ = PixelsPerInchOfRatio(ratio);
        ScaleApplicationStyle(ratio);
      }
      wake_ = std::make_unique<QTimer>();
      wake_->setTimerType(Qt::PreciseTimer);
      QObject::connect(wake_.get(), &QTimer::timeout, wake_.get(), [this] { Wake(); });
      gate_ = std::make_unique<InputGate>([this] { Timers().RunDue(); });
      app_->installEventFilter(gate_.get());
      if (stops_) {
        stopNotifier_ = std::make_unique<QSocketNotifier>(stops_->WakeFd(), QSocketNotifier::Read);
        QObject::connect(stopNotifier_.get(), &QSocketNotifier::activated, stopNotifier_.get(),
                         [this] {
                           char buffer[64];
                           while (read(stops_->WakeFd(), buffer, sizeof buffer) > 0) {
                           }
                           TakeStopRequest();
                         });
      }
    }
    return *app_;
  }

  int& argc_;
  char** argv_;
  std::unique_ptr<QApplication> app_;
  std::int32_t pixelsPerInch_ = 96;
  std::unique_ptr<QTimer> wake_;
  std::unique_ptr<InputGate> gate_;
  const StopSignals* stops_;
  std::unique_ptr<QSocketNotifier> stopNotifier_;
  bool stopTaken_ = false;
  bool quitRequested_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv, const StopSignals* stops) {
  return CreateQtBackend(argc, argv, stops, &TimerQueue::Clock::now);
}

std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv, const StopSignals* stops,
                                         std::function<TimerQueue::TimePoint()> clock) {
  return std::make_unique<QtBackend>(argc, argv, stops, std::move(clock));
}

}  // namespace lumora
