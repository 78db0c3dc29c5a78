/*
 * Creates one top-level window and keeps its server-side state in step with a few fields. The
 * constructor first looks for a desktop window manager, since that decides how a full-screen
 * window gets above everything else, then sets its hints while the window is still unmapped. Show
 * and Hide map and unmap it afterwards, and TakeFocus has an effect only once the server reports
 * it viewable. The window and its current cursor belong to the object and are released in the
 * destructor, so the display must still be open then.
 */
#include "platform/x11/x11_top_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

namespace lumora {

namespace {

Display* D(void* display) { return static_cast<Display*>(display); }

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

// A window manager that follows the desktop conventions (EWMH) names its
// check window on the root.
bool HasDesktopWindowManager(Display* display) {
  // One 32-bit item is requested, enough for a window id. When the property is absent the call
  // still succeeds, but with type None and count 0, so the status alone would not tell.
  const Atom check = Intern(display, "_NET_SUPPORTING_WM_CHECK");
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  const bool found = status == Success && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
}

void SetAtoms(Display* display, Window window, const char* property,
              const std::initializer_list<const char*>& names) {
  // Room for four atoms: a longer list of names would write past the array.
  Atom atoms[4];
  int n = 0;
  for (const char* name : names) atoms[n++] = Intern(display, name);
  XChangeProperty(display, window, Intern(display, property), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(atoms), n);
}

// No title bar or border: what window managers read from the Motif hints.
void SetNoDecorations(Display* display, Window window) {
  // Xlib takes format 32 data as an array of long, even where long has 64 bits, so these elements
  // must not become 32-bit integers.
  const long hints[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
  const Atom motif = Intern(display, "_MOTIF_WM_HINTS");
  XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

}  // namespace

X11TopWindow::X11TopWindow(void* display, Kind kind, std::int32_t left, std::int32_t top,
                           std::int32_t width, std::int32_t height, unsigned long transientFor)
    : display_(display) {
  Display* d = D(display_);
  const int screen = DefaultScreen(d);
  XSetWindowAttributes attributes{};
  // No background: the server paints nothing of its own before the picture.
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | ButtonPressMask |
                          ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
  unsigned long mask = CWBackPixmap | CWEventMask;
  const bool desktopManager = HasDesktopWindowManager(d);
  // Override-redirect keeps a simpler manager from framing or moving the window. Under a desktop
  // manager the window stays managed, because it is the manager that acts on the _NET_WM_STATE
  // atoms set below.
  if (kind == Kind::FullScreen && !desktopManager) {
    attributes.override_redirect = True;
    mask |= CWOverrideRedirect;
  }
  if (kind == Kind::Dialog) {
    attributes.background_pixel = WhitePixel(d, screen);
    // The pixmap bit is swapped for the pixel bit, so the server clears a dialog to white instead
    // of leaving its background unpainted.
    mask = (mask & ~static_cast<unsigned long>(CWBackPixmap)) | CWBackPixel;
  }
  // The server rejects a width or height of zero, so anything below 1 becomes 1.
  window_ = XCreateWindow(d, RootWindow(d, screen), left, top,
                          static_cast<unsigned>(width > 0 ? width : 1),
                          static_cast<unsigned>(height > 0 ? height : 1), 0, CopyFromParent,
                          InputOutput, CopyFromParent, mask, &attributes);
  // Opting in to this protocol makes the close button arrive as a ClientMessage, the one
  // IsCloseRequest recognises, instead of the manager cutting off the client.
  Atom deleteWindow = Intern(d, "WM_DELETE_WINDOW");
  XSetWMProtocols(d, window_, &deleteWindow, 1);

  XSizeHints size{};
  // The US flags present the position and size as the user's choice, which managers are more
  // inclined to honour than a program's.
  size.flags = PPosition | PSize | USPosition | USSize;
  size.x = left;
  size.y = top;
  size.width = width;
  size.height = height;
  if (kind == Kind::Dialog) {
    size.flags |= PMinSize | PMaxSize;
    // Equal minimum and maximum sizes ask the manager for a fixed size: a 400 x 200 dialog can be
    // neither grown nor shrunk.
    size.min_width = size.max_width = width;
    size.min_height = size.max_height = height;
  }
  XSetWMNormalHints(d, window_, &size);
  XWMHints wm{};
  wm.flags = InputHint | StateHint;
  wm.input = True;
  wm.initial_state = NormalState;
  XSetWMHints(d, window_, &wm);
  XClassHint classHint{const_cast<char*>("lumora"), const_cast<char*>("Lumora")};
  XSetClassHint(d, window_, &classHint);

  if (kind == Kind::FullScreen) {
    SetNoDecorations(d, window_);
    // Above panels and docks, which the full-screen state alone may leave on top.
    SetAtoms(d, window_, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE"});
  } else {
    if (transientFor) XSetTransientForHint(d, window_, transientFor);
    SetAtoms(d, window_, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG"});
    SetAtoms(d, window_, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MODAL"});
    // Needs window_ to exist already. A full-screen window gets no cursor here and shows its
    // parent's until SetCursor is called.
    SetCursor(TCursor::crDefault);
  }
}

X11TopWindow::~X11TopWindow() {
  Display* d = D(display_);
  XDestroyWindow(d, window_);
  if (cursor_) XFreeCursor(d, cursor_);
  // Xlib buffers requests; without the flush the window could stay on the screen until something
  // else sends them.
  XFlush(d);
}

void X11TopWindow::SetTitle(const std::string& utf8) {
  Display* d = D(display_);
  // The legacy name as well, for tools and managers that read only that.
  XStoreName(d, window_, utf8.c_str());
  XChangeProperty(d, window_, Intern(d, "_NET_WM_NAME"), Intern(d, "UTF8_STRING"), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
}

// Builds the new cursor, attaches it to the window, and only then frees the previous one, so
// cursor_ names the one cursor this object owns.
void X11TopWindow::SetCursor(TCursor cursor) {
  Display* d = D(display_);
  Cursor next = None;
  switch (cursor) {
    case TCursor::crNone: {
      // A cursor of one transparent pixel: the pointer disappears.
      static const char empty[1] = {0};
      const Pixmap blank = XCreateBitmapFromData(d, window_, empty, 1, 1);
      XColor black{};
      // The same zero bitmap serves as shape and mask; the zero mask is what hides the pixel, so
      // the colour does not matter. The pixmap can be freed once the cursor is made.
      next = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
      XFreePixmap(d, blank);
      break;
    }
    case TCursor::crCross:
      next = XCreateFontCursor(d, XC_crosshair);
      break;
    case TCursor::crDefault:
      next = XCreateFontCursor(d, XC_left_ptr);
      break;
  }
  XDefineCursor(d, window_, next);
  if (cursor_) XFreeCursor(d, cursor_);
  cursor_ = next;
}

void X11TopWindow::Show() {
  // shown_ records what was last requested, not what the server has done: after Show the window
  // may not be viewable yet.
  if (shown_) return;
  shown_ = true;
  XMapRaised(D(display_), window_);
}

void X11TopWindow::Hide() {
  if (!shown_) return;
  shown_ = false;
  XUnmapWindow(D(display_), window_);
  XFlush(D(display_));
}

void X11TopWindow::TakeFocus() {
  Display* d = D(display_);
  XWindowAttributes attributes{};
  // Setting the focus to a window that is not viewable is a BadMatch error, so the server is asked
  // for the actual map state rather than relying on shown_.
  if (!XGetWindowAttributes(d, window_, &attributes) || attributes.map_state != IsViewable) return;
  XRaiseWindow(d, window_);
  XSetInputFocus(d, window_, RevertToParent, CurrentTime);
}

bool X11TopWindow::IsCloseRequest(const void* xevent) const {
  const auto* event = static_cast<const XEvent*>(xevent);
  Display* d = D(display_);
  // The type is tested first because xclient is meaningful only for a ClientMessage; the order
  // also spares other events the atom lookups.
  return event->type == ClientMessage && event->xclient.window == window_ &&
         event->xclient.message_type == Intern(d, "WM_PROTOCOLS") &&
         static_cast<Atom>(event->xclient.data.l[0]) == Intern(d, "WM_DELETE_WINDOW");
}

}  // namespace lumora
