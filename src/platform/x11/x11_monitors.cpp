/*
 * Collects what the X server says about its monitors from three sources, RandR, Xinerama and the
 * root window's size, and leaves the choice between them to ChooseMonitors. A source that is
 * missing or fails adds an empty list rather than an error. For changes, the caller keeps the
 * number WatchMonitorChanges returns and passes it to IsMonitorChange with each event.
 */
#include "platform/x11/x11_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumora {

namespace {

// The box at (x, y) of width x height, in 32 bits whatever the server says.
TRect Box(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  const auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30));
  };
  // The edges are added in 64 bits before clamping, so x + width cannot wrap. With x and width
  // both 2000000000, left and right both become 1073741824, an empty box; a negative width counts
  // as 0.
  return {clamp(x), clamp(y), clamp(x + std::max<std::int64_t>(width, 0)),
          clamp(y + std::max<std::int64_t>(height, 0))};
}

// RandR 1.5's monitors, with its primary.
std::vector<ReportedMonitor> RandrMonitors(Display* display) {
  std::vector<ReportedMonitor> monitors;
  int events = 0;
  int errors = 0;
  int major = 0;
  int minor = 0;
  // Monitors came with RandR 1.5, so 1.4 gives an empty list while 1.5 and 2.0 pass. The version
  // is compared only after the query has filled it in.
  if (!XRRQueryExtension(display, &events, &errors) || !XRRQueryVersion(display, &major, &minor) ||
      major < 1 || (major == 1 && minor < 5))
    return monitors;
  int count = 0;
  // True asks for active monitors only.
  XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  if (!info) return monitors;
  for (int i = 0; i < count; ++i)
    monitors.push_back(
        {Box(info[i].x, info[i].y, info[i].width, info[i].height), info[i].primary != 0});
  XRRFreeMonitors(info);
  return monitors;
}

std::vector<TRect> XineramaHeads(Display* display) {
  std::vector<TRect> heads;
  int events = 0;
  int errors = 0;
  // The extension can be present but switched off, so both are asked. Its heads carry no primary
  // mark, which is why plain rectangles are enough.
  if (!XineramaQueryExtension(display, &events, &errors) || !XineramaIsActive(display))
    return heads;
  int count = 0;
  XineramaScreenInfo* info = XineramaQueryScreens(display, &count);
  if (!info) return heads;
  for (int i = 0; i < count; ++i)
    heads.push_back(Box(info[i].x_org, info[i].y_org, info[i].width, info[i].height));
  XFree(info);
  return heads;
}

}  // namespace

ScreenMonitors QueryMonitors(::_XDisplay* display) {
  // The root window's size is the screen's as the server has it now, after
  // any change; a nested server's RandR may know only of its first head.
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  const int screen = DefaultScreen(display);
  // Xlib's recorded size, used only if the geometry request below fails.
  TSize size{DisplayWidth(display, screen), DisplayHeight(display, screen)};
  if (XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                   &depth))
    size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  return ChooseMonitors(RandrMonitors(display), XineramaHeads(display), size);
}

int WatchMonitorChanges(::_XDisplay* display) {
  int events = 0;
  int errors = 0;
  if (!XRRQueryExtension(display, &events, &errors)) return -1;
  // The crtc and output masks both arrive as RRNotify events, so IsMonitorChange needs just two
  // event types.
  XRRSelectInput(display, DefaultRootWindow(display),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  return events;
}

bool IsMonitorChange(const void* xevent, int firstEvent) {
  const auto* event = static_cast<const XEvent*>(xevent);
  // RandR's types count from firstEvent: with 90 they are 90 and 91. Without RandR firstEvent is
  // -1, and the first test keeps it from being matched against types -1 and 0.
  return firstEvent >= 0 &&
         (event->type == firstEvent + RRScreenChangeNotify || event->type == firstEvent + RRNotify);
}

}  // namespace lumora
