#include "ui/qt/qt_backend.h"

#include <langinfo.h>

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <climits>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "drawing/freetype/freetype_font_engine.h"
#include "base/error.h"
#include "ui/qt/qt_peers.h"
#include "ui/timer.h"

namespace lumora {

namespace {

class QtBackend final : public Backend {
 public:
  QtBackend(int& argc, char** argv) : argc_(argc), argv_(argv) {}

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

  std::int64_t UtcMillisecondsSinceMidnight() override {
    using namespace std::chrono;
    const std::int64_t ms =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    constexpr std::int64_t day = 24LL * 3600 * 1000;
    return ((ms % day) + day) % day;
  }

  std::string LongTimeText() override {
    static std::once_flag localeSet;
    std::call_once(localeSet, [] { std::setlocale(LC_ALL, ""); });
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[256];
    std::size_t n = std::strftime(text, sizeof text, nl_langinfo(T_FMT), &local);
    if (n == 0) n = std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return std::string(text, n);
  }

  FontEngine& Fonts() override {
    if (!fonts_) fonts_ = std::make_unique<FreeTypeFontEngine>();
    return *fonts_;
  }

  std::string ExecutableDirectory() override {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path()) return ".";
    return exe.parent_path().string();  // "/" for a program in the root
  }

  TFrameInsets FrameInsets(TBorderStyle style) override {
    // Typical title bar and border of a desktop window manager; the real
    // frame is known only after the window is shown, and may differ.
    if (style == TBorderStyle::bsNone) return {};
    return {4, 23, 4, 4};
  }

  void StartTimer(TTimer& timer, std::uint32_t intervalMs) override {
    App();
    std::unique_ptr<QTimer>& slot = timers_[&timer];
    if (!slot) {
      slot = std::make_unique<QTimer>();
      slot->setTimerType(Qt::PreciseTimer);
      TTimer* target = &timer;
      QObject::connect(slot.get(), &QTimer::timeout, slot.get(), [target] { target->Fire(); });
    }
    slot->start(static_cast<int>(std::min<std::uint32_t>(intervalMs, INT_MAX)));
    if (!slot->isActive()) throw Error("Not enough timers available");
  }

  void StopTimer(TTimer& timer) override {
    const auto it = timers_.find(&timer);
    if (it != timers_.end()) it->second->stop();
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
      // for pixel: no scaling of windows on high-density screens.
      if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
      app_ = std::make_unique<QApplication>(argc_, argv_);
      // Only the program closes its windows and ends the loop.
      app_->setQuitOnLastWindowClosed(false);
    }
    return *app_;
  }

  int& argc_;
  char** argv_;
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<FontEngine> fonts_;
  std::map<const TTimer*, std::unique_ptr<QTimer>> timers_;
  bool quitRequested_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv) {
  return std::make_unique<QtBackend>(argc, argv);
}

}  // namespace lumora
