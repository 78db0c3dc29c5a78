#include "platform/x11/x11_screen_cover.h"

#include <X11/Xlib.h>

namespace lumora {

X11ScreenCover::X11ScreenCover(void* display) : display_(display) {
  Display* d = static_cast<Display*>(display_);
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  // A pointer of one transparent pixel: it disappears with the screen.
  static const char empty[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(d, root, empty, 1, 1);
  XColor black{};
  cursor_ = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
  XFreePixmap(d, blank);

  XSetWindowAttributes attributes{};
  // It lives for a moment and takes no input: no window manager needs to
  // know of it.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, screen);
  attributes.cursor = cursor_;
  window_ = XCreateWindow(d, root, 0, 0, static_cast<unsigned>(DisplayWidth(d, screen)),
                          static_cast<unsigned>(DisplayHeight(d, screen)), 0, CopyFromParent,
                          InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel | CWCursor, &attributes);
  XMapRaised(d, window_);
  // The rest of the start-up waits until the server has blanked the screen:
  // on a machine with few cores it would otherwise take the processor from
  // the server, and the screen would go dark later.
  XSync(d, False);
}

X11ScreenCover::~X11ScreenCover() {
  Display* d = static_cast<Display*>(display_);
  XDestroyWindow(d, window_);
  XFreeCursor(d, cursor_);
  XFlush(d);
}

}  // namespace lumora
