// An X client of the MIT-SCREEN-SAVER extension, on $DISPLAY:
//   x11_screen_saver suspend   holds the screen saver off the X way, as X
//                              video players do: XScreenSaverSuspend for as
//                              long as it runs (the server lifts it when its
//                              client goes); prints "suspended" once the
//                              server has it
//   x11_screen_saver idle      prints the server's idle time in ms
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool suspend = argc == 2 && std::strcmp(argv[1], "suspend") == 0;
  if (!suspend && !(argc == 2 && std::strcmp(argv[1], "idle") == 0)) {
    std::fprintf(stderr, "usage: x11_screen_saver suspend|idle\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11_screen_saver: cannot open the display\n");
    return 1;
  }
  int event = 0;
  int error = 0;
  if (!XScreenSaverQueryExtension(display, &event, &error)) {
    std::fprintf(stderr, "x11_screen_saver: no MIT-SCREEN-SAVER\n");
    return 1;
  }
  if (!suspend) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
    std::printf("%lu\n", info->idle);
    return 0;
  }
  XScreenSaverSuspend(display, True);
  XSync(display, False);
  std::printf("suspended\n");
  std::fflush(stdout);
  for (;;) pause();
}
