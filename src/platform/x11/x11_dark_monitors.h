#pragma once
// Plain black windows over what of the other monitors a full-screen run does
// not draw on (LayOutScreen), above every other window and without a
// pointer, like the cover of the start-up. They take the keys, clicks and
// mouse movements, which the backend hands to the full-screen form. Xlib
// types stay out of the header.
#include <vector>

#include "base/geometry.h"

namespace lumora {

class X11DarkMonitors {
 public:
  // display is a Display*; one window over each rectangle of monitors.
  X11DarkMonitors(void* display, const std::vector<TRect>& monitors);
  ~X11DarkMonitors();
  X11DarkMonitors(const X11DarkMonitors&) = delete;
  X11DarkMonitors& operator=(const X11DarkMonitors&) = delete;

  // The rectangle a window covers, or nullptr when it is none of these.
  const TRect* MonitorOf(unsigned long window) const;

 private:
  void* display_;
  unsigned long cursor_ = 0;
  std::vector<unsigned long> windows_;
  std::vector<TRect> monitors_;
};

}  // namespace lumora
