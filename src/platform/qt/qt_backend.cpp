#include "platform/qt/qt_backend.h"


#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <map>

#include "drawing/raster.h"
#include "base/error.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_platform.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_scale_factor.h"
#include "platform/qt/qt_scaled_style.h"
#include "components/timer.h"

namespace lumora {

namespace {

// Short intervals (line delays under kPreciseBelowMs) run on a precise
// timer and count their expiries from the start: a wake-up that comes late
// delivers every expiry that fell due meanwhile, so no tick is lost to a
// late wake-up, up to kMaxBacklogMs of them after a stall. Longer intervals
// run on a coarse timer, which lets the system bundle wake-ups.
constexpr int kPreciseBelowMs = 20;
constexpr std::int64_t kMaxBacklogMs = 100;

struct TimerSlot {
  QTimer timer;
  QElapsedTimer clock;
  std::int64_t intervalNs = 0;
  std::int64_t delivered = 0;
  // Changes with every start and stop, so a handler that restarts or stops
  // its own timer ends the expiries still to deliver.
  std::uint64_t generation = 0;

  void Start(std::uint32_t intervalMs) {
    ++generation;
    const bool precise = intervalMs < kPreciseBelowMs;
    timer.setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
    intervalNs = precise ? std::int64_t(intervalMs) * 1000000 : 0;
    delivered = 0;
    clock.start();
    timer.start(static_cast<int>(intervalMs));
  }

  void Stop() {
    ++generation;
    timer.stop();
  }

  void Expired(TTimer& target) {
    std::int64_t due = 1;
    if (intervalNs > 0) {
      const std::int64_t expiries = clock.nsecsElapsed() / intervalNs;
      const std::int64_t backlog = std::max<std::int64_t>(1, kMaxBacklogMs * 1000000 / intervalNs);
      if (expiries - delivered > backlog) delivered = expiries - backlog;
      due = std::max<std::int64_t>(1, expiries - delivered);
    }
    const std::uint64_t started = generation;
    for (std::int64_t i = 0; i < due && generation == started; ++i) {
      ++delivered;
      target.Fire();
    }
  }
};

class QtBackend final : public PosixBackend {
 public:
  QtBackend(int& argc, char** argv) : argc_(argc), argv_(argv) {
    // Full-screen pictures on large pages: a handful of page faults instead
    // of two thousand when the picture is first drawn.
    SetPixelMemoryAdvice(posix::AdviseLargePages);
  }

  ~QtBackend() override {
    // Timers and everything else of Qt go before the application object.
    timers_.clear();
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

  void StartTimer(TTimer& timer, std::uint32_t intervalMs) override {
    App();
    std::unique_ptr<TimerSlot>& slot = timers_[&timer];
    if (!slot) {
      slot = std::make_unique<TimerSlot>();
      TimerSlot* state = slot.get();
      TTimer* target = &timer;
      QObject::connect(&state->timer, &QTimer::timeout, &state->timer,
                       [state, target] { state->Expired(*target); });
    }
    slot->Start(std::min<std::uint32_t>(intervalMs, INT_MAX));
    if (!slot->timer.isActive()) throw Error("Not enough timers available");
  }

  void StopTimer(TTimer& timer) override {
    const auto it = timers_.find(&timer);
    if (it != timers_.end()) it->second->Stop();
  }

  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
    App();
    return CreateQtPeer(control, *this);
  }

  void ShowMessageBox(const std::string& caption, const std::string& text,
                      TMessageIcon icon) override {
    App();
    QMessageBox box(icon == TMessageIcon::Error ? QMessageBox::Critical
                                                : QMessageBox::Information,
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
    }
    return *app_;
  }

  int& argc_;
  char** argv_;
  std::unique_ptr<QApplication> app_;
  std::int32_t pixelsPerInch_ = 96;
  std::map<const TTimer*, std::unique_ptr<TimerSlot>> timers_;
  bool quitRequested_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv) {
  return std::make_unique<QtBackend>(argc, argv);
}

}  // namespace lumora
