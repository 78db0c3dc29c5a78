/*
 * Converts an Expose event's corner and size into a rectangle's two corners.
 */
#include "platform/x11/x11_target.h"

#include <X11/Xlib.h>

namespace lumora {

TRect ExposedRect(const XEvent& expose) {
  const XExposeEvent& e = expose.xexpose;
  return {e.x, e.y, e.x + e.width, e.y + e.height};
}

}  // namespace lumora
