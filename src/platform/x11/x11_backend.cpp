#include "platform/x11/x11_backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/error.h"
#include "components/design_scale.h"
#include "components/form.h"
#include "components/image.h"
#include "drawing/raster.h"
#include "platform/common/click_tracker.h"
#include "platform/common/damage_list.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_platform.h"
#include "platform/x11/stop_signals.h"
#include "platform/x11/x11_dark_monitors.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_image_writer.h"
#include "platform/x11/x11_message_box.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_screen_cover.h"
#include "platform/x11/x11_shared_pixels.h"
#include "platform/x11/x11_top_window.h"

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

class X11Backend;

// A form: a window of its own, or drawn into the host's window.
class FormPeer : public ControlPeer {
 public:
  FormPeer(X11Backend& backend, TForm& form);
  ~FormPeer() override;
  void Changed(Prop property) override;

  TForm& Form() { return form_; }
  // The form's own window; nullptr in a host's window.
  X11TopWindow* Own() { return own_.get(); }
  X11ImageWriter& Writer() { return *writer_; }
  bool Shown() const { return own_ ? own_->Shown() : form_.Visible(); }
  // The own window to the form's place and size.
  void Place();

 private:
  X11Backend& backend_;
  TForm& form_;
  std::unique_ptr<X11TopWindow> own_;
  std::unique_ptr<X11ImageWriter> ownWriter_;
  X11ImageWriter* writer_ = nullptr;
};

// An image: what changes in its picture is put on its form's window.
class ImagePeer : public ControlPeer {
 public:
  ImagePeer(X11Backend& backend, TImage& image);
  ~ImagePeer() override;
  void Changed(Prop property) override;
  void Invalidate(const TRect& rect) override { Damage.Add(rect); }
  void InvalidateFilled(const TRect& rect, TColorValue color) override {
    Damage.AddFill(rect, Raster::ToNative(color));
  }
  void InvalidateLine(TPoint from, TPoint to, const TRect& clip) override {
    Damage.AddLine(from, to, clip);
  }
  void DamageAll() { Damage.Add(image_.Picture.Bitmap.Pixels().Bounds()); }

  TImage& Image() { return image_; }
  // The parts of the picture still to be shown: an edge costs its own
  // pixels, not its bounding box.
  DamageList Damage;

 private:
  X11Backend& backend_;
  TImage& image_;
};

// The form a control sits on, and the control's place in the form's window.
TForm* FormOf(TControl& control, std::int32_t& left, std::int32_t& top) {
  left = 0;
  top = 0;
  TControl* c = &control;
  while (c) {
    if (auto* form = dynamic_cast<TForm*>(c)) return form;
    left += c->Left();
    top += c->Top();
    c = c->Parent();
  }
  return nullptr;
}

// A sum worked out in 64 bits, cut to 32.
std::int32_t Int32Of(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Shown when it and every container up to its form are visible.
bool Showing(const TControl& control) {
  for (const TControl* c = &control; c; c = c->Parent()) {
    if (!c->Visible()) return false;
  }
  return true;
}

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

// What the program asks for when it draws into a host's window.
struct HostRequest {
  bool Root = false;
  std::uint32_t Id = 0;
};

class X11Backend final : public PosixBackend {
 public:
  X11Backend(X11Connection connection, const std::optional<HostRequest>& host) {
    if (!connection) throw Error("no connection to an X display");
    // From the start: a host may end the hack while it is still starting.
    if (host) signals_ = std::make_unique<StopSignals>();
    connection_ = std::move(connection);
    display_ = connection_.Get();
    errors_ = std::make_unique<X11ErrorTrap>();
    if (host) {
      host_ = std::make_unique<X11HostWindow>(display_, host->Root, host->Id, *errors_);
    } else {
      monitorEvents_ = WatchMonitorChanges(display_);
      monitors_ = QueryMonitors(display_);
    }
    // The full-screen picture lives where the server reads it directly; its
    // memory is made while the rest of the start-up runs.
    AllocateRastersInSharedMemory();
    SetPixelMemoryAdvice(posix::AdviseLargePages);
    if (!host_) cover_ = std::make_unique<X11ScreenCover>(display_);
    const TSize screen = ScreenSize();
    PrepareSharedRaster(screen.Width, screen.Height);
  }

  ~X11Backend() override {
    Timers().Clear();
    cover_.reset();
    dark_.reset();
    DropPreparedSharedRaster();
  }

  Display* Dpy() const { return display_; }
  X11HostWindow* Host() const { return host_.get(); }

  // A host's window, or the primary monitor.
  TSize ScreenSize() override {
    if (host_) return host_->Size();
    const TRect& primary = monitors_.PrimaryBounds();
    return {primary.Width(), primary.Height()};
  }

  // Where the screen's corner is in the X screen: the forms' (0, 0).
  TPoint Origin() const {
    if (host_) return {};
    const TRect& primary = monitors_.PrimaryBounds();
    return {primary.left, primary.top};
  }

  TFrameInsets FrameInsets(TBorderStyle style, std::int32_t /*pixelsPerInch*/) override {
    // A host's window has no frame of ours.
    if (host_) return {};
    return TypicalFrameInsets(style);
  }

  // The full-screen run and the hack mode show no designed layout: their
  // picture has the screen's device pixels whatever the desktop's scale.
  std::int32_t ScreenPixelsPerInch() override { return kDesignPixelsPerInch; }

  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
    if (auto* form = dynamic_cast<TForm*>(&control))
      return std::make_unique<FormPeer>(*this, *form);
    if (auto* image = dynamic_cast<TImage*>(&control))
      return std::make_unique<ImagePeer>(*this, *image);
    return nullptr;  // the full-screen layout hides every other control
  }

  void ShowMessageBox(const std::string& caption, const std::string& text,
                      TMessageIcon icon) override {
    if (host_) {
      // Nobody looks at a host's window for a box.
      std::cerr << "lumora: " << text << std::endl;
      return;
    }
    unsigned long owner = 0;
    for (FormPeer* form : forms_) {
      if (form->Shown()) owner = form->Own()->Id();
    }
    // A box before the full-screen window: over the desktop, as with any
    // window manager, which would keep it below the cover.
    cover_.reset();
    X11MessageBox box(display_, Fonts(), caption, text, icon, owner, monitors_.PrimaryBounds());
    boxes_.push_back(&box);
    // Its own loop: timers fire and pictures are shown while it waits. A
    // request to end the program made while it is open closes it too; one
    // made before (an error while the program ends) does not.
    const std::uint64_t quitsBefore = quitRequests_;
    Loop([this, &box, quitsBefore] { return box.Closed() || quitRequests_ != quitsBefore; });
    boxes_.pop_back();
    // The keyboard goes back to the full-screen window.
    for (FormPeer* form : forms_) {
      if (form->Shown() && CoversScreen(*form)) form->Own()->TakeFocus();
    }
  }

  bool ExecuteColorDialog(TColorValue&) override { return false; }

  void RunMessageLoop() override {
    Loop([this] { return quit_ || (signals_ && signals_->Requested()); });
  }

  void QuitMessageLoop() override {
    quit_ = true;
    ++quitRequests_;
  }

  // ---- used by the peers ----
  void AddForm(FormPeer& peer) { forms_.insert(&peer); }
  void RemoveForm(FormPeer& peer) { forms_.erase(&peer); }
  void AddImage(ImagePeer& peer) { images_.insert(&peer); }
  void RemoveImage(ImagePeer& peer) { images_.erase(&peer); }
  void DamageAll() {
    for (ImagePeer* image : images_) image->DamageAll();
  }
  bool CoversScreen(FormPeer& peer) { return peer.Form().CoversScreen(ScreenSize()); }

  // The other monitors are dark while a form covers the screen.
  void UpdateDarkMonitors() {
    if (host_) return;
    if (!CoveringForm()) {
      dark_.reset();
      return;
    }
    if (dark_) return;
    const std::vector<TRect> covers = LayOutScreen(monitors_).Covers;
    if (!covers.empty()) dark_ = std::make_unique<X11DarkMonitors>(display_, covers);
  }

 private:
  template <class Done>
  void Loop(const Done& done) {
    // Whether the connection may hold something unread. After a wait that
    // ended by its timeout nothing came in, and reading it again would only
    // cost system calls on every tick.
    bool input = true;
    while (!done()) {
      // The expiries that fell due before the input go first.
      const std::size_t ran = Timers().RunDue(done);
      if (done()) break;
      HandleEvents(done, input);
      LookAtErrors();
      if (done()) break;
      if (Frames().ShowNow(ClockNow(), Damaged(), ran)) {
        Present();
        // The full-screen window is on the screen with its picture: the
        // cover goes.
        if (coverDone_) cover_.reset();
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
      const Window window = event.xany.window;
      if (!boxes_.empty() && window == boxes_.back()->Window()) {
        boxes_.back()->Handle(&event);
      } else if (host_ && window == host_->Id()) {
        HostWindowEvent(event);
      } else if (FormPeer* peer = OwnWindowOf(window)) {
        FormWindowEvent(*peer, event);
      } else if (const TRect* monitor = dark_ ? dark_->MonitorOf(window) : nullptr) {
        DarkMonitorEvent(*monitor, event);
      } else if (IsMonitorChange(&event, monitorEvents_)) {
        MonitorsChanged();
      }
    }
  }

  void HostWindowEvent(const XEvent& event) {
    switch (event.type) {
      case Expose:
        host_->Writer().Forget(ExposedRect(event));
        for (FormPeer* peer : forms_) {
          if (peer->Shown()) DamageForm(peer->Form(), ExposedRect(event));
        }
        break;
      case ConfigureNotify: {
        const TSize old = host_->Size();
        const TSize size{event.xconfigure.width, event.xconfigure.height};
        if (size.Width == old.Width && size.Height == old.Height) break;
        host_->Resized(size);
        FollowScreen(old);
        break;
      }
      case DestroyNotify:
        throw host_->WentAway();
      default:
        break;
    }
  }

  void FormWindowEvent(FormPeer& peer, XEvent& event) {
    // While a box is open, the other windows only repaint.
    const bool modal = !boxes_.empty();
    TForm& form = peer.Form();
    switch (event.type) {
      case Expose:
        peer.Writer().Forget(ExposedRect(event));
        DamageForm(form, ExposedRect(event));
        break;
      case MapNotify:
        if (CoversScreen(peer)) coverDone_ = true;
        if (!modal) peer.Own()->TakeFocus();
        break;
      case ConfigureNotify:
        // A full-screen form keeps the screen's size whatever the manager
        // does on the way; a moved or resized window reports its new place.
        if (!CoversScreen(peer) && form.Visible())
          form.UserResized(event.xconfigure.width, event.xconfigure.height);
        break;
      case KeyPress:
        if (!modal) KeyPressed(form, event.xkey);
        break;
      case MotionNotify:
        if (!modal) MouseMoved(form, event.xmotion.x, event.xmotion.y);
        break;
      case ButtonPress:
        if (!modal && event.xbutton.button == Button1)
          clicks_.Press(ControlAt(form, event.xbutton.x, event.xbutton.y));
        break;
      case ButtonRelease:
        if (!modal && event.xbutton.button == Button1) {
          TControl* at = ControlAt(form, event.xbutton.x, event.xbutton.y);
          if (clicks_.Release(at)) Click(*at);
        }
        break;
      default:
        if (!modal && peer.Own()->IsCloseRequest(&event)) form.UserCloseRequest();
        break;
    }
  }

  static TRect ExposedRect(const XEvent& event) {
    return {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
            event.xexpose.y + event.xexpose.height};
  }

  // Input on another monitor goes to the form that covers the screen: a
  // click is a click on the form, a movement one over its image (at a place
  // outside it), a key the form's.
  void DarkMonitorEvent(const TRect& monitor, XEvent& event) {
    FormPeer* peer = CoveringForm();
    if (!peer || !boxes_.empty()) return;
    TForm& form = peer->Form();
    switch (event.type) {
      case KeyPress:
        KeyPressed(form, event.xkey);
        break;
      case MotionNotify: {
        TImage* image = ShownImageOf(form);
        if (!image) break;
        std::int32_t left = 0;
        std::int32_t top = 0;
        FormOf(*image, left, top);
        // Where the pointer is from the image's corner.
        const TPoint origin = Origin();
        const TFrameInsets in = FrameInsets(form.BorderStyle(), form.PixelsPerInch());
        image->UserMouseMove(
            Int32Of(std::int64_t(monitor.left) + event.xmotion.x - origin.x - form.Left() -
                    in.Left - left),
            Int32Of(std::int64_t(monitor.top) + event.xmotion.y - origin.y - form.Top() -
                    in.Top - top));
        break;
      }
      case ButtonPress:
        if (event.xbutton.button == Button1) darkClicks_.Press(event.xbutton.window);
        break;
      case ButtonRelease:
        if (event.xbutton.button == Button1) {
          // The window the button went down on has the pointer until the
          // release: the release is over it only within its bounds.
          const bool over = event.xbutton.x >= 0 && event.xbutton.y >= 0 &&
                            event.xbutton.x < monitor.Width() && event.xbutton.y < monitor.Height();
          if (darkClicks_.Release(over ? event.xbutton.window : 0)) form.UserClick();
        }
        break;
      default:
        break;
    }
  }

  // RandR reports another layout of monitors: the forms go to the primary
  // monitor's place, one that covered the screen takes its size, and the
  // others are dark.
  void MonitorsChanged() {
    ScreenMonitors now = QueryMonitors(display_);
    if (now == monitors_) return;
    const TSize old = ScreenSize();
    monitors_ = std::move(now);
    dark_.reset();
    for (FormPeer* peer : forms_) peer->Place();
    FollowScreen(old);
    UpdateDarkMonitors();
  }

  // The screen took a new size: each shown form that filled the old one
  // fills the new one.
  void FollowScreen(const TSize& old) {
    const TSize size = ScreenSize();
    if (size.Width == old.Width && size.Height == old.Height) return;
    std::vector<TForm*> following;
    for (FormPeer* peer : forms_) {
      if (peer->Form().Visible() && peer->Form().CoversScreen(old))
        following.push_back(&peer->Form());
    }
    for (TForm* form : following) {
      if (FormPeerOf(*form)) form->UserResized(size.Width, size.Height);
    }
    DamageAll();
  }

  FormPeer* CoveringForm() {
    for (FormPeer* peer : forms_) {
      if (peer->Own() && peer->Shown() && CoversScreen(*peer)) return peer;
    }
    return nullptr;
  }

  TImage* ShownImageOf(TForm& form) {
    for (ImagePeer* peer : images_) {
      std::int32_t left = 0;
      std::int32_t top = 0;
      if (FormOf(peer->Image(), left, top) == &form && Showing(peer->Image()))
        return &peer->Image();
    }
    return nullptr;
  }

  // A refused request ends the run when it means that the host's window is
  // gone; any other is written to standard error once, and the run goes on
  // (a focus change that races an unmap, say).
  void LookAtErrors() {
    while (const std::optional<X11Error> error = errors_->Take()) {
      if (host_ && error->Resource == host_->Id() &&
          (error->Code == BadWindow || error->Code == BadDrawable))
        throw host_->WentAway();
      if (!reported_.insert({error->Code, error->Request}).second) continue;
      std::cerr << "lumora: the X server refused a request: " << X11ErrorText(display_, error->Code)
                << " (request " << error->Request << ", resource "
                << HexWindowId(error->Resource) << ")" << std::endl;
    }
  }

  FormPeer* OwnWindowOf(unsigned long window) const {
    for (FormPeer* peer : forms_) {
      if (peer->Own() && peer->Own()->Id() == window) return peer;
    }
    return nullptr;
  }

  FormPeer* FormPeerOf(const TForm& form) const {
    for (FormPeer* peer : forms_) {
      if (&peer->Form() == &form) return peer;
    }
    return nullptr;
  }

  // The image under (x, y) of the form's window, else the form itself;
  // none outside the window.
  TControl* ControlAt(TForm& form, int x, int y) {
    if (x < 0 || y < 0 || x >= form.ClientWidth() || y >= form.ClientHeight()) return nullptr;
    for (ImagePeer* peer : images_) {
      TImage& image = peer->Image();
      std::int32_t left = 0;
      std::int32_t top = 0;
      if (FormOf(image, left, top) != &form || !Showing(image)) continue;
      if (x >= left && y >= top && x < left + image.Width() && y < top + image.Height())
        return &image;
    }
    return &form;
  }

  void Click(TControl& control) {
    if (auto* image = dynamic_cast<TImage*>(&control)) {
      image->UserClick();
    } else if (auto* form = dynamic_cast<TForm*>(&control)) {
      form->UserClick();
    }
  }

  void MouseMoved(TForm& form, int x, int y) {
    auto* image = dynamic_cast<TImage*>(ControlAt(form, x, y));
    if (!image) return;
    std::int32_t left = 0;
    std::int32_t top = 0;
    FormOf(*image, left, top);
    image->UserMouseMove(x - left, y - top);
  }

  void KeyPressed(TForm& form, XKeyEvent& key) {
    char text[8];
    KeySym sym = 0;
    const int length = XLookupString(&key, text, sizeof text, &sym, nullptr);
    // One byte per character, as the form's key handler takes them.
    if (length == 1) form.UserKeyPress(text[0]);
  }

  void DamageForm(TForm& form, const TRect& rect) {
    for (ImagePeer* peer : images_) {
      std::int32_t left = 0;
      std::int32_t top = 0;
      if (FormOf(peer->Image(), left, top) != &form) continue;
      peer->Invalidate({rect.left - left, rect.top - top, rect.right - left, rect.bottom - top});
    }
  }

  bool Damaged() const {
    for (const ImagePeer* peer : images_) {
      if (!peer->Damage.Empty()) return true;
    }
    return false;
  }

  void Present() {
    for (ImagePeer* peer : images_) {
      if (peer->Damage.Empty()) continue;
      const std::vector<DamageFill> fills = peer->Damage.TakeFills();
      const std::vector<TRect> boxes = peer->Damage.Take();
      TImage& image = peer->Image();
      std::int32_t left = 0;
      std::int32_t top = 0;
      TForm* form = FormOf(image, left, top);
      if (!form || !Showing(image)) continue;
      FormPeer* formPeer = FormPeerOf(*form);
      if (!formPeer || !formPeer->Shown()) continue;
      const Raster& pixels = image.Picture.Bitmap.Pixels();
      const TRect visible = Intersect({0, 0, image.Width(), image.Height()}, pixels.Bounds());
      // The fills in their order, then the boxes from the picture as it is.
      for (const DamageFill& fill : fills)
        formPeer->Writer().Fill(Intersect(fill.Rect, visible), fill.Native, left, top);
      for (const TRect& box : boxes)
        formPeer->Writer().Put(pixels, Intersect(box, visible), left, top);
    }
  }

  // Sleeps until the pacer's next wake-up, the server sends something or a
  // signal asks to stop; true unless it ended by its timeout.
  bool Wait() {
    return WaitForServer(display_, Frames().NextWake(Damaged()), signals_ ? signals_->WakeFd() : -1);
  }

  // They go in the opposite order: the windows before the connection, and
  // the error handlers and the signals' only after it.
  std::unique_ptr<StopSignals> signals_;
  std::unique_ptr<X11ErrorTrap> errors_;
  X11Connection connection_;
  Display* display_ = nullptr;
  std::unique_ptr<X11HostWindow> host_;
  std::unique_ptr<X11ScreenCover> cover_;
  ScreenMonitors monitors_;
  int monitorEvents_ = -1;  // RandR's first event number
  std::unique_ptr<X11DarkMonitors> dark_;
  ClickTracker<unsigned long> darkClicks_;  // on the dark windows
  std::set<FormPeer*> forms_;
  std::set<ImagePeer*> images_;
  std::vector<X11MessageBox*> boxes_;
  bool coverDone_ = false;  // a full-screen window has been mapped
  ClickTracker<TControl*> clicks_;  // on the forms' windows
  bool quit_ = false;
  std::uint64_t quitRequests_ = 0;
  std::set<std::pair<int, int>> reported_;  // X errors written out: code, request
};

// ---- the peers ----

FormPeer::FormPeer(X11Backend& backend, TForm& form) : backend_(backend), form_(form) {
  if (X11HostWindow* host = backend_.Host()) {
    writer_ = &host->Writer();
  } else {
    const TFrameInsets in = backend_.FrameInsets(form_.BorderStyle(), form_.PixelsPerInch());
    const TPoint origin = backend_.Origin();
    own_ = std::make_unique<X11TopWindow>(
        backend_.Dpy(),
        form_.CoversScreen(backend_.ScreenSize()) ? X11TopWindow::Kind::FullScreen
                                                  : X11TopWindow::Kind::Dialog,
        Int32Of(std::int64_t(origin.x) + form_.Left() + in.Left),
        Int32Of(std::int64_t(origin.y) + form_.Top() + in.Top), form_.ClientWidth(),
        form_.ClientHeight());
    own_->SetTitle(form_.Caption());
    own_->SetCursor(form_.Cursor());
    Display* d = backend_.Dpy();
    const int screen = DefaultScreen(d);
    ownWriter_ = std::make_unique<X11ImageWriter>(d, DefaultVisual(d, screen),
                                                  DefaultDepth(d, screen), own_->Id());
    writer_ = ownWriter_.get();
  }
  backend_.AddForm(*this);
  if (form_.Visible()) Changed(Prop::Visible);
}

FormPeer::~FormPeer() {
  backend_.RemoveForm(*this);
  backend_.UpdateDarkMonitors();
  ownWriter_.reset();
  own_.reset();
}

void FormPeer::Changed(Prop property) {
  if (!own_) {
    // In a host's window only whether the form is shown matters.
    if (property == Prop::Visible) backend_.DamageAll();
    return;
  }
  switch (property) {
    case Prop::Caption:
      own_->SetTitle(form_.Caption());
      break;
    case Prop::Cursor:
      own_->SetCursor(form_.Cursor());
      break;
    case Prop::Bounds:
    case Prop::BorderStyle:
      Place();
      backend_.UpdateDarkMonitors();
      break;
    case Prop::Visible:
      if (form_.Visible()) {
        own_->Show();
      } else {
        own_->Hide();
      }
      backend_.UpdateDarkMonitors();
      backend_.DamageAll();
      break;
    default:
      break;
  }
}

void FormPeer::Place() {
  if (!own_) return;
  const TFrameInsets in = backend_.FrameInsets(form_.BorderStyle(), form_.PixelsPerInch());
  const TPoint origin = backend_.Origin();
  XMoveResizeWindow(backend_.Dpy(), own_->Id(),
                    Int32Of(std::int64_t(origin.x) + form_.Left() + in.Left),
                    Int32Of(std::int64_t(origin.y) + form_.Top() + in.Top),
                    static_cast<unsigned>(std::max(form_.ClientWidth(), 1)),
                    static_cast<unsigned>(std::max(form_.ClientHeight(), 1)));
}

ImagePeer::ImagePeer(X11Backend& backend, TImage& image) : backend_(backend), image_(image) {
  DamageAll();
  backend_.AddImage(*this);
}

ImagePeer::~ImagePeer() { backend_.RemoveImage(*this); }

void ImagePeer::Changed(Prop property) {
  if (property == Prop::Bounds || property == Prop::Visible) DamageAll();
}

}  // namespace

std::unique_ptr<Backend> CreateX11ScreenBackend(X11Connection connection) {
  return std::make_unique<X11Backend>(std::move(connection), std::nullopt);
}

std::unique_ptr<Backend> CreateX11HostBackend(X11Connection connection, bool root,
                                              std::uint32_t windowId) {
  return std::make_unique<X11Backend>(std::move(connection), HostRequest{root, windowId});
}

}  // namespace lumora
