#include "platform/x11/x11_screen_backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <vector>

#include "base/error.h"
#include "platform/x11/damage_list.h"
#include "components/form.h"
#include "components/image.h"
#include "platform/posix/posix_backend.h"
#include "platform/posix/posix_platform.h"
#include "components/timer.h"
#include "platform/x11/x11_backend_base.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/timer_queue.h"
#include "platform/x11/x11_image_writer.h"
#include "platform/x11/x11_message_box.h"
#include "platform/x11/x11_screen_cover.h"
#include "platform/x11/x11_shared_pixels.h"
#include "platform/x11/x11_top_window.h"

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

// A request the server refuses (a focus change racing an unmap, say) must
// not end the program, as Xlib's own handler would: it is ignored.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class ScreenBackend;

class FormPeer : public ControlPeer {
 public:
  FormPeer(ScreenBackend& backend, TForm& form);
  ~FormPeer() override;
  void Changed(Prop property) override;

  TForm& Form() { return form_; }
  X11TopWindow& Window() { return *window_; }
  X11ImageWriter& Writer() { return *writer_; }
  // A borderless form as large as the screen: its size is the screen's.
  bool CoversScreen() const;

 private:
  ScreenBackend& backend_;
  TForm& form_;
  std::unique_ptr<X11TopWindow> window_;
  std::unique_ptr<X11ImageWriter> writer_;
};

class ImagePeer : public ControlPeer {
 public:
  ImagePeer(ScreenBackend& backend, TImage& image);
  ~ImagePeer() override;
  void Changed(Prop property) override;
  void Invalidate(const TRect& rect) override { Damage.Add(rect); }
  void DamageAll() { Damage.Add(image_.Picture.Bitmap.Pixels().Bounds()); }

  TImage& Image() { return image_; }
  DamageList Damage;

 private:
  ScreenBackend& backend_;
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

// Shown when it and every container up to its form are visible.
bool Showing(const TControl& control) {
  for (const TControl* c = &control; c; c = c->Parent()) {
    if (!c->Visible()) return false;
  }
  return true;
}

class ScreenBackend final : public X11BackendBase {
 public:
  explicit ScreenBackend(X11Connection connection) {
    if (!connection) throw Error("no connection to an X display");
    display_ = connection.Release();
    previousErrorHandler_ = XSetErrorHandler(IgnoreXError);
    previousIOErrorHandler_ = XSetIOErrorHandler(ExitOnLostConnection);
    // The full-screen picture lives where the server reads it directly; its
    // memory is made while the rest of the start-up runs.
    AllocateRastersInSharedMemory();
    SetPixelMemoryAdvice(posix::AdviseLargePages);
    cover_ = std::make_unique<X11ScreenCover>(display_);
    const TSize screen = ScreenSize();
    PrepareSharedRaster(screen.Width, screen.Height);
  }

  ~ScreenBackend() override {
    timers_.Clear();
    cover_.reset();
    DropPreparedSharedRaster();
    XCloseDisplay(display_);
    XSetErrorHandler(previousErrorHandler_);
    XSetIOErrorHandler(previousIOErrorHandler_);
  }

  Display* Dpy() const { return display_; }

  TSize ScreenSize() override {
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
  }

  TFrameInsets FrameInsets(TBorderStyle style) override {
    // The same typical frame the configuration window reckons with.
    if (style == TBorderStyle::bsNone) return {};
    return {4, 23, 4, 4};
  }

  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
    if (auto* form = dynamic_cast<TForm*>(&control))
      return std::make_unique<FormPeer>(*this, *form);
    if (auto* image = dynamic_cast<TImage*>(&control))
      return std::make_unique<ImagePeer>(*this, *image);
    return nullptr;  // the full-screen run hides every other control
  }

  void ShowMessageBox(const std::string& caption, const std::string& text,
                      TMessageIcon icon) override {
    unsigned long owner = 0;
    for (FormPeer* form : forms_) {
      if (form->Window().Shown()) owner = form->Window().Id();
    }
    // A box before the full-screen window: over the desktop, as with any
    // window manager, which would keep it below the cover.
    cover_.reset();
    X11MessageBox box(display_, Fonts(), caption, text, icon, owner);
    boxes_.push_back(&box);
    // Its own loop: timers fire and pictures are shown while it waits. A
    // request to end the program made while it is open closes it too; one
    // made before (an error while the program ends) does not.
    const std::uint64_t quitsBefore = quitRequests_;
    Loop([this, &box, quitsBefore] { return box.Closed() || quitRequests_ != quitsBefore; });
    boxes_.pop_back();
    // The keyboard goes back to the full-screen window.
    for (FormPeer* form : forms_) {
      if (form->Window().Shown() && form->CoversScreen()) form->Window().TakeFocus();
    }
  }

  bool ExecuteColorDialog(TColorValue&) override { return false; }

  void RunMessageLoop() override {
    Loop([this] { return quit_; });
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

 private:
  template <class Done>
  void Loop(const Done& done) {
    // Whether the connection may hold something unread. After a wait that
    // ended by its timeout nothing came in, and reading it again would only
    // cost system calls on every tick.
    bool input = true;
    while (!done()) {
      HandleEvents(done, input);
      if (done()) break;
      timers_.FireDue(Clock::now(), done);
      if (done()) break;
      // Changes that come faster than a display frame are shown together.
      if (Clock::now() >= nextPresent_ && Damaged()) {
        Present();
        nextPresent_ = Clock::now() + kFrame;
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
      if (!boxes_.empty() && event.xany.window == boxes_.back()->Window()) {
        boxes_.back()->Handle(&event);
        continue;
      }
      FormPeer* peer = FormWith(event.xany.window);
      if (!peer) continue;
      // While a box is open, the other windows only repaint.
      const bool modal = !boxes_.empty();
      TForm& form = peer->Form();
      switch (event.type) {
        case Expose:
          DamageForm(form, {event.xexpose.x, event.xexpose.y,
                            event.xexpose.x + event.xexpose.width,
                            event.xexpose.y + event.xexpose.height});
          break;
        case MapNotify:
          if (peer->CoversScreen()) coverDone_ = true;
          if (!modal) peer->Window().TakeFocus();
          break;
        case ConfigureNotify:
          // A full-screen form keeps the screen's size whatever the manager
          // does on the way; a moved or resized window reports its new place.
          if (!peer->CoversScreen() && form.Visible())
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
            pressed_ = ControlAt(form, event.xbutton.x, event.xbutton.y);
          break;
        case ButtonRelease:
          if (!modal && event.xbutton.button == Button1) {
            TControl* at = ControlAt(form, event.xbutton.x, event.xbutton.y);
            TControl* pressed = pressed_;
            pressed_ = nullptr;
            if (pressed && pressed == at) Click(*at);
          }
          break;
        default:
          if (!modal && peer->Window().IsCloseRequest(&event)) form.UserCloseRequest();
          break;
      }
    }
  }

  FormPeer* FormWith(unsigned long window) const {
    for (FormPeer* peer : forms_) {
      if (peer->Window().Id() == window) return peer;
    }
    return nullptr;
  }

  // The image under (x, y) of the form's window, else the form itself.
  TControl* ControlAt(TForm& form, int x, int y) {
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
      const std::vector<TRect> boxes = peer->Damage.Take();
      TImage& image = peer->Image();
      std::int32_t left = 0;
      std::int32_t top = 0;
      TForm* form = FormOf(image, left, top);
      if (!form || !Showing(image)) continue;
      FormPeer* formPeer = nullptr;
      for (FormPeer* f : forms_) {
        if (&f->Form() == form) formPeer = f;
      }
      if (!formPeer || !formPeer->Window().Shown()) continue;
      PutBoxes(formPeer->Writer(), image, boxes, left, top);
    }
  }

  // Sleeps until the next timer or presentation is due or the server sends
  // something; true unless it ended by its timeout.
  bool Wait() {
    std::optional<Clock::time_point> next = timers_.NextDue();
    if (Damaged() && (!next || nextPresent_ < *next)) next = nextPresent_;
    return WaitForServer(display_, next);
  }

  static constexpr std::chrono::milliseconds kFrame{16};

  Display* display_ = nullptr;
  XErrorHandler previousErrorHandler_ = nullptr;
  XIOErrorHandler previousIOErrorHandler_ = nullptr;
  std::set<FormPeer*> forms_;
  std::set<ImagePeer*> images_;
  std::vector<X11MessageBox*> boxes_;
  std::unique_ptr<X11ScreenCover> cover_;
  bool coverDone_ = false;  // a full-screen window has been mapped
  TControl* pressed_ = nullptr;
  Clock::time_point nextPresent_;
  bool quit_ = false;
  std::uint64_t quitRequests_ = 0;
};

// ---- the peers ----

FormPeer::FormPeer(ScreenBackend& backend, TForm& form) : backend_(backend), form_(form) {
  const TFrameInsets in = backend_.FrameInsets(form_.BorderStyle());
  window_ = std::make_unique<X11TopWindow>(
      backend_.Dpy(),
      CoversScreen() ? X11TopWindow::Kind::FullScreen : X11TopWindow::Kind::Dialog,
      form_.Left() + in.Left, form_.Top() + in.Top, form_.ClientWidth(), form_.ClientHeight());
  window_->SetTitle(form_.Caption());
  window_->SetCursor(form_.Cursor());
  Display* d = backend_.Dpy();
  const int screen = DefaultScreen(d);
  writer_ = std::make_unique<X11ImageWriter>(d, DefaultVisual(d, screen), DefaultDepth(d, screen),
                                             window_->Id());
  backend_.AddForm(*this);
  if (form_.Visible()) Changed(Prop::Visible);
}

FormPeer::~FormPeer() {
  backend_.RemoveForm(*this);
  writer_.reset();
  window_.reset();
}

bool FormPeer::CoversScreen() const {
  if (form_.BorderStyle() != TBorderStyle::bsNone) return false;
  const TSize screen = backend_.ScreenSize();
  return form_.Left() == 0 && form_.Top() == 0 && form_.Width() == screen.Width &&
         form_.Height() == screen.Height;
}

void FormPeer::Changed(Prop property) {
  Display* d = backend_.Dpy();
  switch (property) {
    case Prop::Caption:
      window_->SetTitle(form_.Caption());
      break;
    case Prop::Cursor:
      window_->SetCursor(form_.Cursor());
      break;
    case Prop::Bounds:
    case Prop::BorderStyle: {
      const TFrameInsets in = backend_.FrameInsets(form_.BorderStyle());
      XMoveResizeWindow(d, window_->Id(), form_.Left() + in.Left, form_.Top() + in.Top,
                        static_cast<unsigned>(std::max(form_.ClientWidth(), 1)),
                        static_cast<unsigned>(std::max(form_.ClientHeight(), 1)));
      break;
    }
    case Prop::Visible:
      if (form_.Visible()) {
        window_->Show();
      } else {
        window_->Hide();
      }
      backend_.DamageAll();
      break;
    default:
      break;
  }
}

ImagePeer::ImagePeer(ScreenBackend& backend, TImage& image) : backend_(backend), image_(image) {
  DamageAll();
  backend_.AddImage(*this);
}

ImagePeer::~ImagePeer() { backend_.RemoveImage(*this); }

void ImagePeer::Changed(Prop property) {
  if (property == Prop::Bounds || property == Prop::Visible) DamageAll();
}

}  // namespace

std::unique_ptr<Backend> CreateX11ScreenBackend(X11Connection connection) {
  return std::make_unique<ScreenBackend>(std::move(connection));
}

}  // namespace lumora
