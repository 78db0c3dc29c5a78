// A desktop panel for the end-to-end tests: a dock window across the top of
// the screen, filled with one colour, that reserves its strip (a strut) the
// way a taskbar does. It stays until it is killed.
//
//   dock_panel HEIGHT RRGGBB     (display from $DISPLAY)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dock_panel HEIGHT RRGGBB\n");
    return 2;
  }
  const int height = std::atoi(argv[1]);
  const unsigned long rgb = std::strtoul(argv[2], nullptr, 16);
  Display* display = XOpenDisplay(nullptr);
  if (!display || height <= 0) {
    std::fprintf(stderr, "dock_panel: no display or bad height\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen);
  // A TrueColor visual of depth 24 takes the colour as its pixel value.
  const Window panel = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                           unsigned(width), unsigned(height), 0, 0, rgb);

  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display, panel, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock), 1);
  // left, right, top, bottom, then the start and end of each strip.
  const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
  XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
  XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
  // Placed where asked, not where the window manager would put a new window.
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  XSetWMNormalHints(display, panel, &hints);
  XStoreName(display, panel, "dock_panel");
  XMapWindow(display, panel);
  XFlush(display);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
