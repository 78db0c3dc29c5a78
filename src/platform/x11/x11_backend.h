#pragma once
#include <cstdint>
#include <memory>

#include "components/backend.h"
#include "platform/x11/x11_display.h"

namespace lumora {

class StopSignals;

// The program on an X display with plain Xlib, in one of two targets.
//
// Windows of its own, the full-screen run: the screen is the primary
// monitor, and a form's (0, 0) its corner. Each shown form is a window (a
// borderless form as large as the screen covers it, panels included, above
// every other window, with the keyboard), images are shown in it from their
// own pixels, and the form and its images get the keys, mouse movements,
// clicks and the window manager's close request. While a form covers the
// screen every other monitor is black, and its keys, clicks and movements
// are the form's. A black window covers all monitors from the moment the
// display is open until the full-screen picture is on them. Message boxes
// are drawn by the program itself on the primary monitor and keep the
// timers running while they wait. A new layout of monitors moves the forms
// to the new primary monitor; one that covered the screen covers it again.
//
// A host's window (--root, --window-id, XSCREENSAVER_WINDOW): the program
// makes no window of its own, leaves the pointer alone and takes no input.
// The screen is the host window, so the full-screen layout fills it; when
// the host resizes the window, the form that filled it is resized to match.
// Messages go to standard error; it throws Error when the window goes away.
//
// Alike in both: timers and frames as the shared pacer says (a change is
// shown at once when no frame was shown in the last 16 ms, and at the end of
// that frame otherwise; timers shorter than a frame run a frame's worth of
// expiries at a time); a request the server
// refuses ends the run only when it means that the window drawn into is gone
// (it is written to standard error once otherwise); a lost connection ends
// the program (by exit(), so that the settings store still writes what is on
// its way). A stop signal (stops: SIGTERM, SIGINT, SIGHUP) is taken up by the
// event loop, a box's included, and ends the run as Terminate does. Controls
// other than forms and images get no widget, and there is no colour dialog.
//
// connection: the open display (from OpenX11Display), which the backend
// takes over and closes when it goes. stops outlives the backend.
std::unique_ptr<Backend> CreateX11ScreenBackend(X11Connection connection, const StopSignals& stops);

// root: the root window, else the window windowId. Throws Error when the
// window does not exist or cannot be drawn into.
std::unique_ptr<Backend> CreateX11HostBackend(X11Connection connection, bool root,
                                              std::uint32_t windowId, const StopSignals& stops);

}  // namespace lumora
