// An X application that holds the screen saver off the X way, as X video
// players do: XScreenSaverSuspend for as long as it runs (the server lifts a
// suspension when its client goes). Prints "suspended" once the server has
// it. On $DISPLAY.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <unistd.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11_suspender: cannot open the display\n");
    return 1;
  }
  int event = 0;
  int error = 0;
  if (!XScreenSaverQueryExtension(display, &event, &error)) {
    std::fprintf(stderr, "x11_suspender: no MIT-SCREEN-SAVER\n");
    return 1;
  }
  XScreenSaverSuspend(display, True);
  XSync(display, False);
  std::printf("suspended\n");
  std::fflush(stdout);
  for (;;) pause();
}
