// The Xlib floor for scripts/bench.sh: the least a screen saver at Lumora's
// default pace can cost. One black full-screen window that wakes every
// 333 ms (the default line delay) and draws one line, with nothing else.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xlib_floor: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.override_redirect = True;
  attributes.event_mask = ExposureMask;
  const Window window = XCreateWindow(
      display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  XStoreName(display, window, "xlib-floor");
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XSetForeground(display, gc, 0x00FF00);
  XMapRaised(display, window);
  XFlush(display);

  using Clock = std::chrono::steady_clock;
  const auto interval = std::chrono::milliseconds(333);
  auto next = Clock::now() + interval;
  unsigned line = 0;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    if (left.count() > 0 && poll(&fd, 1, static_cast<int>(left.count())) > 0) continue;
    // A chord of the screen from one edge to the other, a new one each time.
    const int x = static_cast<int>(line++ * 97u % static_cast<unsigned>(width));
    XDrawLine(display, window, gc, x, 0, width - 1 - x, height - 1);
    XFlush(display);
    next += interval;
  }
}
