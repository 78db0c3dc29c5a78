/*
 * Settles on one primary rectangle, then turns what the other monitors show outside it into cover
 * rectangles. The primary has to be known first, because each cover is cut against it. The others
 * are handled in list order, so of two mirrored monitors the earlier one gets the cover.
 */
#include "platform/common/cover_layout.h"

#include <algorithm>

namespace lumora {

namespace {

bool HoldsOrigin(const TRect& r) {
  return r.left <= 0 && r.top <= 0 && r.right > 0 && r.bottom > 0;
}

// What of area lies outside hole, as the bands above, left of, right of and
// below it; the empty ones left out.
void AddOutside(const TRect& area, const TRect& hole, std::vector<TRect>& out) {
  const TRect inside = Intersect(area, hole);
  if (inside.IsEmpty()) {
    out.push_back(area);
    return;
  }
  // The top and bottom bands take the full width and the side bands only the height of inside, so
  // no two overlap. Area (0, 0, 100, 100) with hole (50, 0, 150, 100) leaves just the left band
  // (0, 0, 50, 100).
  const TRect bands[] = {
      {area.left, area.top, area.right, inside.top},
      {area.left, inside.top, inside.left, inside.bottom},
      {inside.right, inside.top, area.right, inside.bottom},
      {area.left, inside.bottom, area.right, area.bottom},
  };
  for (const TRect& band : bands) {
    if (!band.IsEmpty()) out.push_back(band);
  }
}

}  // namespace

MonitorLayout LayOutMonitors(const std::vector<MonitorArea>& monitors, const TRect& fallback) {
  std::vector<TRect> areas;
  const TRect* flagged = nullptr;
  for (const MonitorArea& m : monitors) {
    if (m.Bounds.IsEmpty()) continue;
    areas.push_back(m.Bounds);
    // The first flagged monitor wins. The pointer goes into monitors, as areas may reallocate
    // while it grows.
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
  std::vector<TRect> others;  // the monitors covered so far
  for (const TRect& area : areas) {
    // Compared by rectangle, so an exact mirror of the primary is skipped too.
    if (area == layout.Primary) continue;
    const bool mirrored = std::any_of(others.begin(), others.end(),
                                      [&](const TRect& o) { return Contains(o, area); });
    if (mirrored) continue;
    others.push_back(area);
    AddOutside(area, layout.Primary, layout.Covers);
  }
  return layout;
}

}  // namespace lumora
