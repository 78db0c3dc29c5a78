#pragma once
#include <cstdint>
#include <memory>

#include "components/backend.h"
#include "platform/x11/x11_display.h"

namespace lumora {

// A front end that draws into a window a screen-saver host owns (XScreenSaver
// hands its hacks one) or into the root window, with plain Xlib: it makes no
// window of its own, leaves the pointer alone and takes no input. The screen
// is the host window, so the full-screen layout fills it; when the host
// resizes the window, the main form is resized to match. Only images are
// shown, each at its place in the window; messages go to standard error.
// The message loop ends at SIGTERM or SIGINT; it throws Error when the window
// goes away or the display fails.
//
// Throws Error when the window does not exist. connection: the open display
// (from OpenX11Display), which the backend takes over and closes when it goes.
std::unique_ptr<Backend> CreateX11HostBackend(X11Connection connection, bool root,
                                              std::uint32_t windowId);

}  // namespace lumora
