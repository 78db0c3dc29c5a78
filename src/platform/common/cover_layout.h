#pragma once
// Which monitor the full-screen form covers and where the black cover
// windows go on the others, worked out from the monitor list alone, so that
// every front end darkens the same monitors whatever system lists them.
#include <vector>

#include "base/geometry.h"

namespace lumora {

// One monitor as the system lists it: its rectangle on the virtual screen.
struct MonitorArea {
  TRect Bounds;
  bool Primary = false;
};

struct MonitorLayout {
  // The monitor the full-screen form covers, and the screen size the
  // program sees.
  TRect Primary;
  // The rectangles to cover in black, monitor by monitor in the order
  // listed. None of them meets the primary, so their stacking against the
  // form does not matter.
  std::vector<TRect> Covers;
};

// The layout of the listed monitors. The primary is the one flagged so,
// else the one holding the virtual screen's origin, else the first; with no
// usable monitor it is fallback. Monitors of no area are ignored.
//
// Every other monitor is dark wherever the form does not show: one that
// lies apart from the primary is covered whole, one that overlaps it is
// covered outside it (by up to four bands), and one lying wholly inside the
// primary, or inside an earlier monitor (a mirror), needs no cover of its
// own.
MonitorLayout LayOutMonitors(const std::vector<MonitorArea>& monitors, const TRect& fallback);

}  // namespace lumora
