#pragma once
// One idle watch per session. The session is the display the watch serves:
// its Wayland display when it has one (Xwayland's X display belongs to it),
// else its X display. Two spellings of one display (":0" and ":0.0",
// "wayland-0" and its path in the runtime directory) are one session.
#include <optional>
#include <string>

namespace lumora {

struct WatchSession {
  std::string Display;   // for messages: "Wayland display wayland-0", "X display :0"
  std::string LockName;  // a file name of the runtime directory, without a slash
};

// waylandDisplay and xDisplay are the values of WAYLAND_DISPLAY and DISPLAY
// (nullptr when unset), runtimeDirectory XDG_RUNTIME_DIR's, which a Wayland
// display's name is relative to. nullopt when neither display is set: such
// a watch has no session, and no screen for a saver either.
std::optional<WatchSession> WatchSessionFor(const char* waylandDisplay, const char* xDisplay,
                                            const std::string& runtimeDirectory);

}  // namespace lumora
