/*
 * Holds one black window for each rectangle it is given, all sharing one blank cursor, for as long
 * as the object lives. windows_ and monitors_ run in parallel, so the window id of an event leads
 * back to the rectangle by its index.
 */
#include "platform/x11/x11_dark_monitors.h"

#include <X11/Xlib.h>

#include "platform/x11/x11_black_window.h"

namespace lumora {

X11DarkMonitors::X11DarkMonitors(void* display, const std::vector<TRect>& monitors)
    : display_(display), monitors_(monitors) {
  cursor_ = CreateBlankCursor(display_);
  const long input = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  for (const TRect& monitor : monitors_) {
    windows_.push_back(CreateBlackWindow(display_, monitor, cursor_, input));
  }
}

X11DarkMonitors::~X11DarkMonitors() {
  Display* d = static_cast<Display*>(display_);
  for (const unsigned long window : windows_) XDestroyWindow(d, window);
  XFreeCursor(d, cursor_);
  // Without the flush the destroy requests could stay in Xlib's buffer and the monitors stay
  // black.
  XFlush(d);
}

const TRect* X11DarkMonitors::MonitorOf(unsigned long window) const {
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    // Points into monitors_, so it is valid only while this object lives.
    if (windows_[i] == window) return &monitors_[i];
  }
  return nullptr;
}

}  // namespace lumora
