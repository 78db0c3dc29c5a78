#pragma once
// Which monitor the full-screen window covers and where the black cover
// windows go on the others, worked out from the monitor list alone so that
// it is the same wherever the list comes from.
#include <vector>

#include "base/geometry.h"

namespace lumora {

// One monitor as the system lists it: its rectangle on the virtual screen.
struct MonitorArea {
  TRect Bounds;
  bool Primary = false;
};

struct MonitorLayout {
  // The monitor the full-screen window covers, and the screen size the
  // program sees.
  TRect Primary;
  // One rectangle per other monitor, in the order listed.
  std::vector<TRect> Covers;
};

// The layout of the listed monitors. The primary is the one flagged so,
// else the one holding the virtual screen's origin, else the first; with no
// usable monitor it is fallback. Monitors of no area are ignored, and a
// monitor lying wholly inside the primary or inside an earlier cover (a
// mirror) gets no cover of its own. A monitor that only overlaps the primary
// keeps its cover, which is stacked beneath the full-screen window.
MonitorLayout LayOutMonitors(const std::vector<MonitorArea>& monitors, const TRect& fallback);

}  // namespace lumora
