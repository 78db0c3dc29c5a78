#pragma once
// The monitors of an X screen, from the RandR and Xinerama extensions (see
// monitor_layout.h), and RandR's word that they changed. Xlib types stay
// out of the header.
#include "platform/x11/logic/monitor_layout.h"

struct _XDisplay;

namespace lumora {

ScreenMonitors QueryMonitors(::_XDisplay* display);

// Asks RandR to report changes of the screen's layout (a monitor added,
// removed, moved); the number of its first event, or -1 without RandR.
int WatchMonitorChanges(::_XDisplay* display);
// True for such a report (xevent an XEvent*, firstEvent from
// WatchMonitorChanges).
bool IsMonitorChange(const void* xevent, int firstEvent);

}  // namespace lumora
