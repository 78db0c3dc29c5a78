#pragma once
#include <optional>
#include <string>

// Xlib's Display, without Xlib's header.
struct _XDisplay;

namespace lumora {

// Why the X display (the one named, else $DISPLAY) cannot be used, for the
// user; nullopt when it opens.
std::optional<std::string> X11DisplayProblem(const std::optional<std::string>& name);

// For XSetIOErrorHandler: a lost connection cannot be recovered, and Xlib
// exits if the handler returns, so the program ends here with its own
// message and status 1.
int ExitOnLostConnection(::_XDisplay* display);

}  // namespace lumora
