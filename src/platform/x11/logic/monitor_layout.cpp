/*
 * Turns the monitors reported by RandR and Xinerama into one list of distinct rectangles with a
 * primary index, and passes such a list on to LayOutMonitors. Both reports go through AddMonitor
 * first, so ChooseMonitors compares their sizes only after cutting and dropping repeats.
 */
#include "platform/x11/logic/monitor_layout.h"

#include <algorithm>
#include <optional>

namespace lumora {

namespace {

// Adds rect, cut to the screen, unless it is empty or already there; its
// index in monitors, or none.
std::ptrdiff_t AddMonitor(std::vector<TRect>& monitors, const TRect& rect, const TRect& screen) {
  // Cut before the search, so rectangles that differ only outside the screen count as repeats.
  const TRect cut = Intersect(rect, screen);
  if (cut.IsEmpty()) return -1;
  const auto found = std::find(monitors.begin(), monitors.end(), cut);
  // A repeat yields the index of the earlier entry, so a primary that mirrors another monitor
  // still marks it.
  if (found != monitors.end()) return found - monitors.begin();
  monitors.push_back(cut);
  return static_cast<std::ptrdiff_t>(monitors.size()) - 1;
}

// Right and bottom are exclusive: x = 1920 lies in a head spanning 1920 to 3840, not in one
// spanning 0 to 1920.
bool HasCorner(const TRect& rect, const TPoint& corner) {
  return corner.x >= rect.left && corner.x < rect.right && corner.y >= rect.top &&
         corner.y < rect.bottom;
}

}  // namespace

ScreenMonitors ChooseMonitors(const std::vector<ReportedMonitor>& randr,
                              const std::vector<TRect>& xinerama, const TSize& screen) {
  const TRect whole{0, 0, screen.Width, screen.Height};
  ScreenMonitors layout;
  std::ptrdiff_t primary = -1;
  std::vector<TRect> fromRandr;
  std::optional<TPoint> randrPrimary;
  for (const ReportedMonitor& monitor : randr) {
    const std::ptrdiff_t index = AddMonitor(fromRandr, monitor.Bounds, whole);
    if (index < 0) continue;
    if (monitor.Primary && primary < 0) {
      primary = index;
      randrPrimary = TPoint{fromRandr[index].left, fromRandr[index].top};
    }
  }
  std::vector<TRect> fromXinerama;
  for (const TRect& head : xinerama) AddMonitor(fromXinerama, head, whole);

  // On a tie RandR's list stays, and its primary index with it.
  if (fromXinerama.size() > fromRandr.size()) {
    layout.Monitors = fromXinerama;
    // Until here primary indexes fromRandr, which means nothing in the other list.
    primary = 0;
    if (randrPrimary) {
      for (std::size_t i = 0; i < fromXinerama.size(); ++i) {
        if (HasCorner(fromXinerama[i], *randrPrimary)) {
          primary = static_cast<std::ptrdiff_t>(i);
          break;
        }
      }
    }
  } else {
    layout.Monitors = fromRandr;
  }
  if (layout.Monitors.empty()) {
    layout.Monitors.push_back(whole);
    primary = 0;
  }
  layout.Primary = primary < 0 ? 0 : static_cast<std::size_t>(primary);
  return layout;
}

MonitorLayout LayOutScreen(const ScreenMonitors& monitors) {
  std::vector<MonitorArea> areas;
  for (std::size_t i = 0; i < monitors.Monitors.size(); ++i)
    areas.push_back({monitors.Monitors[i], i == monitors.Primary});
  // PrimaryBounds indexes without a check, so an empty list must not reach it.
  const TRect fallback = monitors.Monitors.empty() ? TRect{} : monitors.PrimaryBounds();
  return LayOutMonitors(areas, fallback);
}

}  // namespace lumora
