/*
 * Makes the two resources of a black cover: a cursor that shows nothing and a window that uses it.
 * The cursor is made first, since the window takes its id at creation, and both ids are the
 * caller's to free.
 */
#include "platform/x11/x11_black_window.h"

#include <X11/Xlib.h>

namespace lumora {

unsigned long CreateBlankCursor(void* display) {
  Display* d = static_cast<Display*>(display);
  const Window root = DefaultRootWindow(d);
  static const char empty[1] = {0};
  // The one bit, 0, serves as source and mask; a mask bit of 0 leaves its pixel undrawn, whatever
  // the colours.
  const Pixmap blank = XCreateBitmapFromData(d, root, empty, 1, 1);
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
  XFreePixmap(d, blank);
  return cursor;
}

unsigned long CreateBlackWindow(void* display, const TRect& area, unsigned long cursor,
                                long event_mask) {
  Display* d = static_cast<Display*>(display);
  const int screen = DefaultScreen(d);
  XSetWindowAttributes attributes{};
  // Above every window, without a window manager's say.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, screen);
  attributes.cursor = cursor;
  attributes.event_mask = event_mask;
  // The area must not be empty: the server refuses a width or height of 0 with BadValue.
  const Window window = XCreateWindow(
      d, RootWindow(d, screen), area.left, area.top, static_cast<unsigned>(area.Width()),
      static_cast<unsigned>(area.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWBackPixel | CWCursor | CWEventMask, &attributes);
  // This only queues the request; the window appears once the connection is flushed.
  XMapRaised(d, window);
  return window;
}

}  // namespace lumora
