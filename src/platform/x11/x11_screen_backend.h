#pragma once
#include <memory>

#include "components/backend.h"
#include "platform/x11/x11_display.h"

namespace lumora {

// The full-screen run with plain Xlib: each shown form is a window of its own
// (a borderless form as large as the screen covers it, panels included, above
// every other window, with the keyboard), images are shown in it from their
// own pixels, and the form and its images get the keys, mouse movements,
// clicks and the window manager's close request. Message boxes are drawn by
// the program itself and keep the timers running while they wait. Controls
// other than forms and images get no widget: the full-screen run hides them.
// There is no colour dialog.
//
// connection: the open display (from OpenX11Display), which the backend
// takes over and closes when it goes.
std::unique_ptr<Backend> CreateX11ScreenBackend(X11Connection connection);

}  // namespace lumora
