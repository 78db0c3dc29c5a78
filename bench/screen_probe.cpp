// What scripts/bench.sh needs to see on the screen of a virtual X server,
// without changing the program it watches:
//
//   screen_probe first-frame [MIN_PIXELS]
//       prints "ready" once it watches the root window, then waits for the
//       first drawing on the screen that changes at least MIN_PIXELS pixels
//       (default 1) and prints the wall-clock time of it in nanoseconds
//       (the same clock as `date +%s%N`).
//   screen_probe first-lit X Y
//       prints "ready", then the wall-clock time (ns) at which pixel (X, Y)
//       of the screen is first other than black: for Lumora, whose border
//       is never black, the moment its first picture is on the screen.
//   screen_probe edges POINTS
//       reads the screen and prints how many edges of the first figure of
//       POINTS points are on it, and the wall-clock time (ns) of the reading: the count of leading
//       edges, in drawing order, whose every pixel is lit (not black). The edges come from the
//       program's own sequencer and line rule, so they match pixel for pixel.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "drawing/line_stepper.h"
#include "engine/figure_sequencer.h"

namespace {

// Starts reporting every drawing on the screen, drops the report of the
// whole screen a new damage object begins with and prints "ready". Returns
// the DAMAGE event base, or -1 when the server has no DAMAGE.
int WatchScreenDamage(Display* display) {
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "screen_probe: the X server has no DAMAGE extension\n");
    return -1;
  }
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  XSync(display, False);
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return eventBase;
}

// The next drawing on the screen.
XDamageNotifyEvent NextDamage(Display* display, int eventBase) {
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == eventBase + XDamageNotify)
      return reinterpret_cast<const XDamageNotifyEvent&>(event);
  }
}

void PrintNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

int FirstFrame(Display* display, long minPixels) {
  const int eventBase = WatchScreenDamage(display);
  if (eventBase < 0) return 2;
  long seen = 0;
  while (seen < minPixels) {
    const XDamageNotifyEvent damage = NextDamage(display, eventBase);
    seen += long(damage.area.width) * damage.area.height;
  }
  PrintNow();
  return 0;
}

int FirstLit(Display* display, int x, int y) {
  const int eventBase = WatchScreenDamage(display);
  if (eventBase < 0) return 2;
  const Window root = DefaultRootWindow(display);
  for (;;) {
    const XDamageNotifyEvent damage = NextDamage(display, eventBase);
    if (x < damage.area.x || y < damage.area.y || x >= damage.area.x + damage.area.width ||
        y >= damage.area.y + damage.area.height)
      continue;
    XImage* shot = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    const bool lit = shot && (XGetPixel(shot, 0, 0) & 0xFFFFFF) != 0;
    if (shot) XDestroyImage(shot);
    if (lit) break;
  }
  PrintNow();
  return 0;
}

int Edges(Display* display, int points) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  const int w = attributes.width, h = attributes.height;
  timespec taken{};
  clock_gettime(CLOCK_REALTIME, &taken);
  XImage* shot = XGetImage(display, root, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!shot) {
    std::fprintf(stderr, "screen_probe: cannot read the screen\n");
    return 2;
  }
  lumora::FigureSequencer figure;
  figure.PointCount = figure.StartCount = points;
  figure.SetGeometry(w, h);
  figure.BeginFigure();
  const lumora::TRect screen{0, 0, w, h};
  lumora::TPoint pen{};
  long edges = 0;
  for (;;) {
    const lumora::TickResult tick = figure.Tick();
    if (tick.completed) break;
    if (tick.moveTo) pen = *tick.moveTo;
    if (!tick.lineTo) break;
    bool all = true;
    lumora::ForEachLinePixel(pen, *tick.lineTo, screen, [&](std::int32_t x, std::int32_t y) {
      if ((XGetPixel(shot, x, y) & 0xFFFFFF) == 0) all = false;
    });
    pen = *tick.lineTo;
    if (!all) break;
    ++edges;
  }
  XDestroyImage(shot);
  std::printf("%ld %lld\n", edges,
              static_cast<long long>(taken.tv_sec) * 1000000000LL + taken.tv_nsec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "screen_probe: cannot open the display\n");
    return 2;
  }
  if (mode == "first-frame") return FirstFrame(display, argc > 2 ? std::atol(argv[2]) : 1);
  if (mode == "first-lit" && argc > 3)
    return FirstLit(display, std::atoi(argv[2]), std::atoi(argv[3]));
  if (mode == "edges" && argc > 2) return Edges(display, std::atoi(argv[2]));
  std::fprintf(stderr,
               "usage: screen_probe first-frame [MIN_PIXELS] | first-lit X Y | edges POINTS\n");
  return 2;
}
