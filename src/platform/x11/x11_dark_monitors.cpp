#include "platform/x11/x11_dark_monitors.h"

#include <X11/Xlib.h>

namespace lumora {

X11DarkMonitors::X11DarkMonitors(void* display, const std::vector<TRect>& monitors)
    : display_(display), monitors_(monitors) {
  Display* d = static_cast<Display*>(display_);
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  // A pointer of one transparent pixel: none shows.
  static const char empty[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(d, root, empty, 1, 1);
  XColor black{};
  cursor_ = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
  XFreePixmap(d, blank);

  XSetWindowAttributes attributes{};
  // Above every window, without a window manager's say.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, screen);
  attributes.cursor = cursor_;
  attributes.event_mask =
      KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  for (const TRect& monitor : monitors_) {
    const Window window = XCreateWindow(
        d, root, monitor.left, monitor.top, static_cast<unsigned>(monitor.Width()),
        static_cast<unsigned>(monitor.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel | CWCursor | CWEventMask, &attributes);
    XMapRaised(d, window);
    windows_.push_back(window);
  }
}

X11DarkMonitors::~X11DarkMonitors() {
  Display* d = static_cast<Display*>(display_);
  for (const unsigned long window : windows_) XDestroyWindow(d, window);
  XFreeCursor(d, cursor_);
  XFlush(d);
}

const TRect* X11DarkMonitors::MonitorOf(unsigned long window) const {
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i] == window) return &monitors_[i];
  }
  return nullptr;
}

}  // namespace lumora
