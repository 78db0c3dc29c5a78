#pragma once
// Whether another program shows a window on the display: lumora hands a run
// over to lumora-config, and must see that the user gets a window from it.
// Xlib's types stay out of the header.
#include <string>

struct _XDisplay;

namespace lumora {

// True when a window of process pid is mapped on the display: a top-level
// window that carries _NET_WM_PID = pid, or one inside a window manager's
// frame. Windows that go while they are looked at are passed over.
bool ProcessShowsWindow(::_XDisplay* display, long pid);

// The display's name as a program started on it is given it (DISPLAY).
std::string X11DisplayName(::_XDisplay* display);

}  // namespace lumora
