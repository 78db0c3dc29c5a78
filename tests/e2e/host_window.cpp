// A window for a screen-saver hack to draw into, as XScreenSaver makes one:
//
//   host_window [--input-only] WIDTH HEIGHT [X Y]
//
// Maps a black WIDTH x HEIGHT window at (X, Y) (default 0, 0), prints its id
// in hexadecimal on a line of its own, and keeps it until it is killed.
// --input-only: a window that takes input only and cannot be drawn into.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const bool inputOnly = argc > 1 && std::strcmp(argv[1], "--input-only") == 0;
  if (inputOnly) {
    --argc;
    ++argv;
  }
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: host_window [--input-only] WIDTH HEIGHT [X Y]\n");
    return 2;
  }
  const unsigned width = static_cast<unsigned>(std::atoi(argv[1]));
  const unsigned height = static_cast<unsigned>(std::atoi(argv[2]));
  const int x = argc == 5 ? std::atoi(argv[3]) : 0;
  const int y = argc == 5 ? std::atoi(argv[4]) : 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "host_window: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.override_redirect = True;  // placed exactly, with or without a window manager
  const Window window =
      inputOnly ? XCreateWindow(display, RootWindow(display, screen), x, y, width, height, 0, 0,
                                InputOnly, CopyFromParent, CWOverrideRedirect, &attributes)
                : XCreateWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWOverrideRedirect, &attributes);
  XStoreName(display, window, "host_window");
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  std::printf("0x%lx\n", window);
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
