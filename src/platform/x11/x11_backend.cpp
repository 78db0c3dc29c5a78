#include "platform/x11/x11_backend.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <utility>

#include "base/error.h"
#include "components/design_scale.h"
#include "components/form.h"
#include "components/image.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/stop_signals.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_form_peer.h"
#include "platform/x11/x11_forms.h"
#include "platform/x11/x11_host_window_target.h"
#include "platform/x11/x11_image_peer.h"
#include "platform/x11/x11_own_windows_target.h"
#include "platform/x11/x11_shared_pixels.h"
#include "platform/x11/x11_target.h"

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

// Sleeps until `until` (none: for as long as it takes), the server sends
// something, or wakeFd (a non-blocking pipe's read end, when not -1) is
// written to; what the pipe holds is read away. True unless the wait ended
// by its timeout: only then is there surely nothing new to read.
bool WaitForServer(Display* display, std::optional<Clock::time_point> until, int wakeFd) {
  timespec timeout{};
  timespec* limit = nullptr;
  if (until) {
    const auto left = std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(*until - Clock::now()).count());
    timeout.tv_sec = static_cast<time_t>(left / 1000000000);
    timeout.tv_nsec = static_cast<long>(left % 1000000000);
    limit = &timeout;
  }
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
  const int ready = ppoll(fds, wakeFd >= 0 ? 2 : 1, limit, nullptr);
  if (wakeFd >= 0 && (fds[1].revents & POLLIN)) {
    char buffer[64];
    while (read(wakeFd, buffer, sizeof buffer) > 0) {
    }
  }
  return ready != 0;  // an interruption (-1) too: look again
}

// Makes the target once the display is open and its errors trapped.
using TargetMaker = std::function<std::unique_ptr<X11Target>(Display* display, X11ErrorTrap& errors,
                                                             X11Forms& forms)>;

// What both targets share: the event loop on the shared timer queue and frame
// pacer, the forms and their images, and the X error policy. What differs is
// the target's.
class X11Backend final : public PosixBackend, private X11ModalLoop {
 public:
  // stops: the signals that end the run, which outlive the backend.
  X11Backend(X11Connection connection, const StopSignals& stops, const TargetMaker& makeTarget)
      : stops_(stops) {
    if (!connection) throw Error("no connection to an X display");
    connection_ = std::move(connection);
    display_ = connection_.Get();
    errors_ = std::make_unique<X11ErrorTrap>();
    target_ = makeTarget(display_, *errors_, forms_);
    // The full-screen picture lives where the server reads it directly; its
    // memory is made while the rest of the start-up runs.
    AllocateRastersInSharedMemory();
    SetPixelMemoryAdvice(posix::AdviseLargePages);
    const TSize screen = ScreenSize();
    PrepareSharedRaster(screen.Width, screen.Height);
  }

  ~X11Backend() override {
    Timers().Clear();
    target_.reset();
    DropPreparedSharedRaster();
  }

  TSize ScreenSize() override { return target_->ScreenSize(); }

  TFrameInsets FrameInsets(TBorderStyle style, std::int32_t /*pixelsPerInch*/) override {
    return target_->FrameInsets(style);
  }

  // The full-screen run and the hack mode show no designed layout: their
  // picture has the screen's device pixels whatever the desktop's scale.
  std::int32_t ScreenPixelsPerInch() override { return kDesignPixelsPerInch; }

  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
    if (auto* form = dynamic_cast<TForm*>(&control))
      return std::make_unique<X11FormPeer>(*form, *target_, forms_);
    if (auto* image = dynamic_cast<TImage*>(&control)) return CreateX11ImagePeer(*image);
    return nullptr;  // the full-screen layout hides every other control
  }

  void ShowMessageBox(const std::string& caption, const std::string& text,
                      TMessageIcon icon) override {
    target_->ShowMessageBox(caption, text, icon, *this);
  }

  bool ExecuteColorDialog(TColorValue&) override { return false; }

  void RunMessageLoop() override {
    Loop([this] { return quit_; });
  }

  void QuitMessageLoop() override {
    quit_ = true;
    ++quitRequests_;
  }

 private:
  FontEngine& BoxFonts() override { return Fonts(); }

  // A request to end the program made while a box is open closes it too;
  // one made before (an error while the program ends) does not.
  void RunUntil(const std::function<bool()>& closed) override {
    const std::uint64_t quitsBefore = quitRequests_;
    Loop([this, &closed, quitsBefore] { return closed() || quitRequests_ != quitsBefore; });
  }

  template <class Done>
  void Loop(const Done& done) {
    // Whether the connection may hold something unread. After a wait that
    // ended by its timeout nothing came in, and reading it again would only
    // cost system calls on every tick.
    bool input = true;
    while (!TakeStopRequest() && !done()) {
      // The expiries that fell due before the input go first.
      const std::size_t ran = Timers().RunDue(done);
      if (done()) break;
      HandleEvents(done, input);
      LookAtErrors();
      if (done()) break;
      if (Frames().ShowNow(ClockNow(), forms_.Damaged(), ran)) {
        forms_.Present();
        target_->FrameShown();
      }
      // Flushes, and takes in what came meanwhile before the wait.
      input = XPending(display_) > 0 || Wait();
    }
  }

  template <class Done>
  void HandleEvents(const Done& done, bool read) {
    while (!done() && (read ? XPending(display_) : XEventsQueued(display_, QueuedAlready)) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      target_->Handle(event);
    }
  }

  // A refused request ends the run when it means that the window the run
  // lives in is gone; any other is written to standard error once, and the
  // run goes on (a focus change that races an unmap, say).
  void LookAtErrors() {
    while (const std::optional<X11Error> error = errors_->Take()) {
      if (error->Code == BadWindow || error->Code == BadDrawable)
        target_->NoSuchWindow(error->Resource);
      if (!reported_.insert({error->Code, error->Request}).second) continue;
      std::cerr << "lumora: the X server refused a request: " << X11ErrorText(display_, error->Code)
                << " (request " << error->Request << ", resource " << HexWindowId(error->Resource)
                << ")" << std::endl;
    }
  }

  // Sleeps until the pacer's next wake-up, the server sends something or
  // a stop signal comes; true unless it ended by its timeout.
  bool Wait() {
    return WaitForServer(display_, Frames().NextWake(forms_.Damaged()), stops_.WakeFd());
  }

  // A stop signal that came is handed on once, here in the loop: it ends
  // the run as the user's Escape would, boxes included. True once asked.
  bool TakeStopRequest() {
    if (stops_.Requested() && !stopTaken_) {
      stopTaken_ = true;
      RequestStop();
    }
    return stopTaken_ && quit_;
  }

  const StopSignals& stops_;
  bool stopTaken_ = false;
  // They go in the opposite order: the target's windows before the
  // connection, and the error handlers only after it.
  std::unique_ptr<X11ErrorTrap> errors_;
  X11Connection connection_;
  Display* display_ = nullptr;
  X11Forms forms_;
  std::unique_ptr<X11Target> target_;
  bool quit_ = false;
  std::uint64_t quitRequests_ = 0;
  std::set<std::pair<int, int>> reported_;  // X errors written out: code, request
};

}  // namespace

std::unique_ptr<Backend> CreateX11ScreenBackend(X11Connection connection,
                                                const StopSignals& stops) {
  return std::make_unique<X11Backend>(
      std::move(connection), stops, [](Display* display, X11ErrorTrap&, X11Forms& forms) {
        return std::make_unique<X11OwnWindowsTarget>(display, forms);
      });
}

std::unique_ptr<Backend> CreateX11HostBackend(X11Connection connection, bool root,
                                              std::uint32_t windowId, const StopSignals& stops) {
  return std::make_unique<X11Backend>(
      std::move(connection), stops,
      [root, windowId](Display* display, X11ErrorTrap& errors, X11Forms& forms) {
        return std::make_unique<X11HostWindowTarget>(display, root, windowId, errors, forms);
      });
}

}  // namespace lumora
