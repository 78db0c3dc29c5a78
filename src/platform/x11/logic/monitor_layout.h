#pragma once
// Which monitors a screen has, from what its extensions report: RandR's
// monitors (with its primary), unless Xinerama reports more heads (nested
// servers give RandR one monitor for all their heads); with neither, the
// whole screen is one monitor.
#include <cstddef>
#include <vector>

#include "base/geometry.h"
#include "components/types.h"
#include "platform/common/cover_layout.h"

namespace lumora {

struct ReportedMonitor {
  TRect Bounds;
  bool Primary = false;
};

struct ScreenMonitors {
  std::vector<TRect> Monitors;  // never empty, each within the screen
  std::size_t Primary = 0;      // index into Monitors

  const TRect& PrimaryBounds() const { return Monitors[Primary]; }
  friend bool operator==(const ScreenMonitors& a, const ScreenMonitors& b) {
    return a.Monitors == b.Monitors && a.Primary == b.Primary;
  }
};

// randr: RandR's monitors (none without RandR 1.5); xinerama: Xinerama's
// heads in their order (none without Xinerama). Monitors outside the screen
// are cut to it, empty ones and repeats (mirrored outputs) left out. The
// primary is RandR's (else its first); with Xinerama's heads, the head at
// RandR's primary's corner, else the first head.
ScreenMonitors ChooseMonitors(const std::vector<ReportedMonitor>& randr,
                              const std::vector<TRect>& xinerama, const TSize& screen);

// Where the full-screen form and the dark windows go on these monitors: the
// form on their primary, the dark windows where every front end puts its
// covers (LayOutMonitors).
MonitorLayout LayOutScreen(const ScreenMonitors& monitors);

}  // namespace lumora
