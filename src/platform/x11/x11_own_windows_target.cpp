#include "platform/x11/x11_own_windows_target.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <utility>

#include "components/form.h"
#include "platform/x11/x11_dark_monitors.h"
#include "platform/x11/x11_form_peer.h"
#include "platform/x11/x11_forms.h"
#include "platform/x11/x11_image_writer.h"
#include "platform/x11/x11_message_box.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_own_form_window.h"
#include "platform/x11/x11_screen_cover.h"
#include "platform/x11/x11_server_saver.h"

namespace lumora {

namespace {

bool IsEscape(XEvent& event) {
  return event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape;
}

bool IsPointer(const XEvent& event) {
  return event.type == MotionNotify || event.type == ButtonPress || event.type == ButtonRelease;
}

}  // namespace

X11OwnWindowsTarget::X11OwnWindowsTarget(::_XDisplay* display, X11Forms& forms)
    : display_(display), forms_(forms) {
  monitorEvents_ = WatchMonitorChanges(display_);
  monitors_ = QueryMonitors(display_);
  cover_ = std::make_unique<X11ScreenCover>(display_);
  serverSaver_ = std::make_unique<X11ServerSaver>(display_, X11ServerSaver::Clock::now());
}

X11OwnWindowsTarget::~X11OwnWindowsTarget() {
  serverSaver_.reset();
  cover_.reset();
  dark_.reset();
}

TSize X11OwnWindowsTarget::ScreenSize() const {
  const TRect& primary = monitors_.PrimaryBounds();
  return {primary.Width(), primary.Height()};
}

TFrameInsets X11OwnWindowsTarget::FrameInsets(TBorderStyle style) const {
  return TypicalFrameInsets(style);
}

TPoint X11OwnWindowsTarget::Origin() const {
  const TRect& primary = monitors_.PrimaryBounds();
  return {primary.left, primary.top};
}

bool X11OwnWindowsTarget::CoversScreen(const TForm& form) const {
  return form.CoversScreen(ScreenSize());
}

std::unique_ptr<X11FormWindow> X11OwnWindowsTarget::MakeFormWindow(X11FormPeer& form) {
  auto window = std::make_unique<X11OwnFormWindow>(*this, display_, form);
  windows_.push_back(window.get());
  return window;
}

void X11OwnWindowsTarget::WindowGone(X11OwnFormWindow& window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &window), windows_.end());
  UpdateDarkMonitors();
}

void X11OwnWindowsTarget::ShowMessageBox(const std::string& caption, const std::string& text,
                                         TMessageIcon icon, X11ModalLoop& loop) {
  unsigned long owner = 0;
  for (X11OwnFormWindow* window : windows_) {
    if (window->Shown()) owner = window->Id();
  }
  // A box before the full-screen window: over the desktop, as with any
  // window manager, which would keep it below the cover.
  cover_.reset();
  X11MessageBox box(display_, loop.BoxFonts(), caption, text, icon, owner,
                    monitors_.PrimaryBounds());
  boxes_.push_back(&box);
  // Timers fire and pictures are shown while it waits.
  loop.RunUntil([&box] { return box.Closed(); });
  boxes_.pop_back();
  // The keyboard goes back to the full-screen window.
  for (X11OwnFormWindow* window : windows_) {
    if (window->Shown() && CoversScreen(window->Peer().Form())) window->TakeFocus();
  }
}

void X11OwnWindowsTarget::Handle(XEvent& event) {
  if (serverSaver_->Handle(event, X11ServerSaver::Clock::now())) return;
  const Window window = event.xany.window;
  if (!boxes_.empty() && window == boxes_.back()->Window()) {
    boxes_.back()->Handle(&event);
    // Escape in a box over the full-screen run is the run's Escape too.
    X11OwnFormWindow* covering = CoveringWindow();
    if (covering && IsEscape(event)) input_.OnFormWindow(*covering, event);
  } else if (X11OwnFormWindow* form = WindowOf(window)) {
    FormWindowEvent(*form, event);
  } else if (const TRect* monitor = dark_ ? dark_->MonitorOf(window) : nullptr) {
    // Input there is the covering form's; while a box is open, only what
    // may end the run.
    X11OwnFormWindow* covering = CoveringWindow();
    if (covering && (boxes_.empty() || IsPointer(event) || IsEscape(event)))
      input_.OnDarkMonitor(*covering, *monitor, event);
  } else if (IsMonitorChange(&event, monitorEvents_)) {
    MonitorsChanged();
  }
}

void X11OwnWindowsTarget::FrameShown() {
  if (coverDone_) cover_.reset();
}

void X11OwnWindowsTarget::FormWindowEvent(X11OwnFormWindow& window, XEvent& event) {
  // While a box is open, the other windows only repaint; a form that covers
  // the screen still takes what may end the run: the pointer and Escape.
  TForm& form = window.Peer().Form();
  const bool modal =
      !boxes_.empty() && !(CoversScreen(form) && (IsPointer(event) || IsEscape(event)));
  switch (event.type) {
    case Expose:
      window.Writer().Forget(ExposedRect(event));
      window.Peer().Damage(ExposedRect(event));
      break;
    case MapNotify:
      if (CoversScreen(form)) coverDone_ = true;
      if (!modal) window.TakeFocus();
      break;
    case ConfigureNotify:
      // A full-screen form keeps the screen's size whatever the manager
      // does on the way; a moved or resized window reports its new place.
      if (!CoversScreen(form) && form.Visible())
        form.UserResized(event.xconfigure.width, event.xconfigure.height);
      break;
    case KeyPress:
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
      if (!modal) input_.OnFormWindow(window, event);
      break;
    default:
      if (!modal && window.IsCloseRequest(event)) form.UserCloseRequest();
      break;
  }
}

void X11OwnWindowsTarget::UpdateDarkMonitors() {
  if (!CoveringWindow()) {
    dark_.reset();
    return;
  }
  if (dark_) return;
  const std::vector<TRect> covers = LayOutScreen(monitors_).Covers;
  if (!covers.empty()) dark_ = std::make_unique<X11DarkMonitors>(display_, covers);
}

// The forms go to the primary monitor's place, one that covered the screen
// takes its size, and the others are dark.
void X11OwnWindowsTarget::MonitorsChanged() {
  ScreenMonitors now = QueryMonitors(display_);
  if (now == monitors_) return;
  const TSize old = ScreenSize();
  monitors_ = std::move(now);
  dark_.reset();
  for (X11OwnFormWindow* window : windows_) window->Place();
  forms_.FollowScreen(old, ScreenSize());
  UpdateDarkMonitors();
}

X11OwnFormWindow* X11OwnWindowsTarget::WindowOf(unsigned long id) const {
  for (X11OwnFormWindow* window : windows_) {
    if (window->Id() == id) return window;
  }
  return nullptr;
}

X11OwnFormWindow* X11OwnWindowsTarget::CoveringWindow() const {
  for (X11OwnFormWindow* window : windows_) {
    if (window->Shown() && CoversScreen(window->Peer().Form())) return window;
  }
  return nullptr;
}

}  // namespace lumora
