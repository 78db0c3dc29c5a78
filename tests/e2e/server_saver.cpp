// Prints the state of the X server's own screen saver, from the
// MIT-SCREEN-SAVER extension: "on", "off" or "disabled".
//
//   server_saver
//
// Exit status: 0, or 2 without a display or the extension.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "server_saver: cannot open the display\n");
    return 2;
  }
  int events = 0;
  int errors = 0;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!XScreenSaverQueryExtension(display, &events, &errors) || !info ||
      !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
    std::fprintf(stderr, "server_saver: no MIT-SCREEN-SAVER extension\n");
    return 2;
  }
  std::puts(info->state == ScreenSaverOn    ? "on"
            : info->state == ScreenSaverOff ? "off"
                                            : "disabled");
  XFree(info);
  XCloseDisplay(display);
  return 0;
}
