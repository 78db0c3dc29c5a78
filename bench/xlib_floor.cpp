// The Xlib floor for scripts/bench.sh: the least a screen saver at Lumora's
// default pace can cost. One black full-screen window that wakes every
// 333 ms (the default line delay) and draws one line, with nothing else.
// `xlib_floor MS` wakes every MS milliseconds instead: at 16, the least a
// program that shows a change every frame costs.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const long ms = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 333;
  if (ms <= 0 || ms > 60000) {
    std::fprintf(stderr, "usage: xlib_floor [MS between wake-ups, 1..60000]\n");
    return 2;
  }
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
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  XStoreName(display, window, "xlib-floor");
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XSetForeground(display, gc, 0x00FF00);
  XMapRaised(display, window);
  XFlush(display);

  using Clock = std::chrono::steady_clock;
  const auto interval = std::chrono::milliseconds(ms);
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
