#include "platform/x11/x11_host_backend.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "base/error.h"
#include "platform/x11/damage_list.h"
#include "components/form.h"
#include "components/image.h"
#include "platform/posix/posix_backend.h"
#include "components/timer.h"
#include "platform/x11/x11_backend_base.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/timer_queue.h"
#include "platform/x11/x11_image_writer.h"

namespace lumora {

namespace {

// ---- process-wide hooks: Xlib's error handlers and the stop signals ----

// Xlib calls the error handler inside its own calls, where no exception may
// pass and no request may be made: it only records the error, and the loop
// looks at it.
int lastErrorCode = 0;
unsigned long lastErrorResource = 0;

int RecordXError(Display*, XErrorEvent* event) {
  if (lastErrorCode == 0) {
    lastErrorCode = event->error_code;
    lastErrorResource = event->resourceid;
  }
  return 0;
}

volatile sig_atomic_t stopRequested = 0;
int wakeWrite = -1;  // write end of the pipe that wakes the loop

void RequestStop(int) {
  stopRequested = 1;
  if (wakeWrite >= 0) {
    const char byte = 0;
    ssize_t ignored = write(wakeWrite, &byte, 1);
    (void)ignored;
  }
}

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

using Clock = std::chrono::steady_clock;

class X11HostBackend;

// The main form: resized with the host window.
class HostFormPeer : public ControlPeer {
 public:
  HostFormPeer(X11HostBackend& backend, TForm& form);
  ~HostFormPeer() override;
  void Changed(Prop property) override;

 private:
  X11HostBackend& backend_;
  TForm& form_;
};

// An image: what changes in its picture is put on the host window.
class HostImagePeer : public ControlPeer {
 public:
  HostImagePeer(X11HostBackend& backend, TImage& image);
  ~HostImagePeer() override;
  void Changed(Prop property) override;
  void Invalidate(const TRect& rect) override;

  TImage& Image() { return image_; }
  void DamageAll() {
    Damage.Clear();
    Damage.Add(image_.Picture.Bitmap.Pixels().Bounds());
  }
  // The parts of the picture still to be put on the window: an edge costs
  // its own pixels, not its bounding box.
  DamageList Damage;

 private:
  X11HostBackend& backend_;
  TImage& image_;
};

class X11HostBackend final : public X11BackendBase {
 public:
  X11HostBackend(X11Connection connection, bool root, std::uint32_t id) {
    // From the start: a host may end the hack while it is still starting.
    InstallSignals();
    try {
      Open(std::move(connection), root, id);
    } catch (...) {
      RestoreSignals();
      throw;
    }
  }

  ~X11HostBackend() override {
    timers_.Clear();
    RestoreSignals();
    writer_.reset();
    Close();
  }

 private:
  void Open(X11Connection connection, bool root, std::uint32_t id) {
    if (!connection) throw Error("no connection to an X display");
    display_ = connection.Release();
    previousErrorHandler_ = XSetErrorHandler(RecordXError);
    previousIOErrorHandler_ = XSetIOErrorHandler(ExitOnLostConnection);
    window_ = root ? DefaultRootWindow(display_) : static_cast<Window>(id);
    lastErrorCode = 0;
    XWindowAttributes attributes{};
    const Status found = XGetWindowAttributes(display_, window_, &attributes);
    if (!found || lastErrorCode != 0) {
      const std::string name = XDisplayString(display_);
      Close();
      throw Error("there is no window " + Hex(id) + " on the X display '" + name + "'");
    }
    size_ = {attributes.width, attributes.height};
    // Only what the host does to its window: no input, which is the host's.
    XSelectInput(display_, window_, ExposureMask | StructureNotifyMask);
    writer_ = std::make_unique<X11ImageWriter>(display_, attributes.visual, attributes.depth,
                                               window_);
    XSync(display_, False);
    if (lastErrorCode != 0) {
      writer_.reset();  // its GC belongs to the display
      Close();
      throw Error("the window " + Hex(id) + " went away");
    }
  }


 public:
  TSize ScreenSize() override { return size_; }

  // The host window has no frame of ours.
  TFrameInsets FrameInsets(TBorderStyle) override { return {}; }

  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
    if (auto* form = dynamic_cast<TForm*>(&control))
      return std::make_unique<HostFormPeer>(*this, *form);
    if (auto* image = dynamic_cast<TImage*>(&control))
      return std::make_unique<HostImagePeer>(*this, *image);
    return nullptr;  // nothing else is shown in a host's window
  }

  void ShowMessageBox(const std::string&, const std::string& text, TMessageIcon) override {
    std::cerr << "lumora: " << text << std::endl;
  }

  bool ExecuteColorDialog(TColorValue&) override { return false; }

  void RunMessageLoop() override {
    if (quit_) return;
    MarkAllDirty();
    // Whether the connection may hold something unread: after a wait that
    // ended by its timeout nothing came in, and reading it again would only
    // cost system calls on every tick.
    bool input = true;
    while (!quit_ && !stopRequested) {
      HandleEvents(input);
      ThrowOnXError();
      FireDueTimers();
      if (quit_ || stopRequested) break;
      // At most every kPresentEvery: at a line delay of 1 ms the edges are
      // drawn into the raster at full speed, and shown in batches.
      if (Clock::now() >= nextPresent_ && Dirty()) {
        Present();
        nextPresent_ = Clock::now() + kPresentEvery;
      }
      // Flushes, and takes in what came meanwhile before the wait.
      input = XPending(display_) > 0 || Wait();
    }
  }

  void QuitMessageLoop() override { quit_ = true; }

  // ---- used by the peers ----
  void AddForm(TForm& form) { forms_.insert(&form); }
  void RemoveForm(TForm& form) { forms_.erase(&form); }
  void AddImage(HostImagePeer& peer) { images_.insert(&peer); }
  void RemoveImage(HostImagePeer& peer) { images_.erase(&peer); }

  void MarkAllDirty() {
    for (HostImagePeer* peer : images_) peer->DamageAll();
  }

 private:
  void Close() {
    if (!display_) return;
    XCloseDisplay(display_);
    display_ = nullptr;
    XSetErrorHandler(previousErrorHandler_);
    XSetIOErrorHandler(previousIOErrorHandler_);
  }

  void InstallSignals() {
    stopRequested = 0;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw Error("cannot create a pipe");
    wakeRead_ = fds[0];
    wakeWrite = fds[1];
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGINT, &action, &previousInt_);
  }

  void RestoreSignals() {
    if (wakeRead_ < 0) return;
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
    close(wakeWrite);
    wakeWrite = -1;
    close(wakeRead_);
    wakeRead_ = -1;
  }

  void HandleEvents(bool read) {
    while ((read ? XPending(display_) : XEventsQueued(display_, QueuedAlready)) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.xany.window != window_) continue;
      switch (event.type) {
        case Expose:
          if (event.xexpose.count == 0) MarkAllDirty();
          break;
        case ConfigureNotify:
          Resized(event.xconfigure.width, event.xconfigure.height);
          break;
        case DestroyNotify:
          throw Error("the window " + Hex(window_) + " went away");
        default:
          break;
      }
    }
  }

  void Resized(std::int32_t width, std::int32_t height) {
    if (width == size_.Width && height == size_.Height) return;
    size_ = {width, height};
    // Each shown form is the full-screen layout of the new size.
    const std::vector<TForm*> forms(forms_.begin(), forms_.end());
    for (TForm* form : forms) {
      if (forms_.count(form) && form->Visible()) form->UserResized(width, height);
    }
    MarkAllDirty();
  }

  void ThrowOnXError() {
    if (lastErrorCode == 0) return;
    const int code = lastErrorCode;
    lastErrorCode = 0;
    if (code == BadWindow || code == BadDrawable)
      throw Error("the window " + Hex(window_) + " went away");
    char text[256] = "";
    XGetErrorText(display_, code, text, sizeof text);
    throw Error(std::string("X error: ") + text + " (resource " + Hex(lastErrorResource) + ")");
  }

  void FireDueTimers() {
    timers_.FireDue(Clock::now(), [this] { return quit_ || stopRequested; });
  }

  bool Dirty() const {
    for (const HostImagePeer* peer : images_) {
      if (!peer->Damage.Empty()) return true;
    }
    return false;
  }

  void Present() {
    for (HostImagePeer* peer : images_) {
      if (peer->Damage.Empty()) continue;
      TImage& image = peer->Image();
      const std::vector<TRect> boxes = peer->Damage.Take();
      if (image.Visible()) PutBoxes(*writer_, image, boxes, image.Left(), image.Top());
    }
  }

  // Sleeps until the next timer or presentation is due, the server sends
  // something or a signal asks to stop; false when it ended by its timeout.
  bool Wait() {
    std::optional<Clock::time_point> next = timers_.NextDue();
    if (Dirty() && (!next || nextPresent_ < *next)) next = nextPresent_;
    return WaitForServer(display_, next, wakeRead_);
  }

  static constexpr std::chrono::milliseconds kPresentEvery{10};

  Display* display_ = nullptr;
  Clock::time_point nextPresent_;
  Window window_ = 0;
  TSize size_;
  std::unique_ptr<X11ImageWriter> writer_;
  std::set<TForm*> forms_;
  std::set<HostImagePeer*> images_;
  bool quit_ = false;
  int wakeRead_ = -1;
  struct sigaction previousTerm_ {};
  struct sigaction previousInt_ {};
  XErrorHandler previousErrorHandler_ = nullptr;
  XIOErrorHandler previousIOErrorHandler_ = nullptr;
};

HostFormPeer::HostFormPeer(X11HostBackend& backend, TForm& form) : backend_(backend), form_(form) {
  backend_.AddForm(form_);
}
HostFormPeer::~HostFormPeer() { backend_.RemoveForm(form_); }
void HostFormPeer::Changed(Prop property) {
  if (property == Prop::Visible) backend_.MarkAllDirty();
}

HostImagePeer::HostImagePeer(X11HostBackend& backend, TImage& image)
    : backend_(backend), image_(image) {
  DamageAll();
  backend_.AddImage(*this);
}
HostImagePeer::~HostImagePeer() { backend_.RemoveImage(*this); }
void HostImagePeer::Changed(Prop property) {
  if (property == Prop::Bounds || property == Prop::Visible) DamageAll();
}
void HostImagePeer::Invalidate(const TRect& rect) { Damage.Add(rect); }

}  // namespace

std::unique_ptr<Backend> CreateX11HostBackend(X11Connection connection, bool root,
                                              std::uint32_t windowId) {
  return std::make_unique<X11HostBackend>(std::move(connection), root, windowId);
}

}  // namespace lumora
