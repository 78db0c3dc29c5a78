/*
 * Picks the full-screen rectangle first, then tests each non-empty area against it and the covers
 * gathered so far, so the result depends on list order.
 */
#include "platform/win32/monitor_layout.h"

#include <algorithm>

namespace lumora {

namespace {

bool Contains(const TRect& outer, const TRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool HoldsOrigin(const TRect& r) {
  // Right and bottom are exclusive: a monitor spanning -1920 to 0 does not hold the origin.
  return r.left <= 0 && r.top <= 0 && r.right > 0 && r.bottom > 0;
}

}  // namespace

MonitorLayout LayOutMonitors(const std::vector<MonitorArea>& monitors, const TRect& fallback) {
  std::vector<TRect> areas;
  const TRect* flagged = nullptr;
  for (const MonitorArea& m : monitors) {
    if (m.Bounds.IsEmpty()) continue;
    areas.push_back(m.Bounds);
    // Points into monitors, not areas, whose elements can move as it grows.
    if (m.Primary && !flagged) flagged = &m.Bounds;
  }
  MonitorLayout layout;
  if (areas.empty()) {
    layout.Primary = fallback;
    return layout;
  }
  if (flagged) {
    layout.Primary = *flagged;
  } else {
    const auto origin = std::find_if(areas.begin(), areas.end(), HoldsOrigin);
    layout.Primary = origin != areas.end() ? *origin : areas.front();
  }
  for (const TRect& area : areas) {
    // The primary itself, and any monitor that mirrors it.
    if (Contains(layout.Primary, area)) continue;
    // Only earlier covers are compared, so a small area listed before a larger one around it keeps
    // its cover.
    const bool mirrored = std::any_of(layout.Covers.begin(), layout.Covers.end(),
                                      [&](const TRect& c) { return Contains(c, area); });
    if (!mirrored) layout.Covers.push_back(area);
  }
  return layout;
}

}  // namespace lumora
