#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/backend.h"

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
// Throws Error when the display cannot be opened or the window does not
// exist. display: the X display name, nullopt for $DISPLAY.
std::unique_ptr<Backend> CreateX11HostBackend(const std::optional<std::string>& display,
                                              bool root, std::uint32_t windowId);

}  // namespace lumora
