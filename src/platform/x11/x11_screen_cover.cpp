#include "platform/x11/x11_screen_cover.h"

#include <X11/Xlib.h>

#include "platform/x11/x11_black_window.h"

namespace lumora {

X11ScreenCover::X11ScreenCover(void* display) : display_(display) {
  Display* d = static_cast<Display*>(display_);
  const int screen = DefaultScreen(d);
  cursor_ = CreateBlankCursor(display_);
  // It lives for a moment and takes no input.
  const TRect whole{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
  window_ = CreateBlackWindow(display_, whole, cursor_, NoEventMask);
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
