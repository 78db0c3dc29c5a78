#pragma once
// Qt ends the program with an abort (status 134, a core dump) when no
// platform it tries can show a window, or when the platform asked for does
// not exist. So lumora-config looks first, and says why in words: an X
// display that does not answer, a Wayland socket that is not there, a
// platform plugin that is not installed (a misspelt name included).
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// What the choice of Qt's platform depends on.
struct QtPlatformFacts {
  // The platform asked for (-platform, else QT_QPA_PLATFORM), possibly a
  // list separated by ';'; empty when none was.
  std::string Requested;
  // The X display named (-display, else DISPLAY); nullopt when none is.
  std::optional<std::string> XDisplay;
  // Why that X display cannot be used, when it cannot.
  std::optional<std::string> XProblem;
  bool XPlugin = false;  // Qt's xcb plugin is installed
  // The Wayland display named (WAYLAND_DISPLAY, WAYLAND_SOCKET); nullopt
  // when none is.
  std::optional<std::string> WaylandDisplay;
  std::optional<std::string> WaylandProblem;
  bool WaylandPlugin = false;
  // The other platforms installed plugins provide (offscreen, vnc, ...),
  // lower-case.
  std::vector<std::string> OtherPlatforms;
};

struct QtPlatformChoice {
  // Why Qt cannot show a window, for the user; nullopt when it can.
  std::optional<std::string> Problem;
  // The platform to tell Qt, when only one of X and Wayland can be used and
  // nothing was asked for: Qt might otherwise try the other alone and abort.
  std::optional<std::string> Platform;
};

QtPlatformChoice ChooseQtPlatform(const QtPlatformFacts& facts);

// Looks at the displays and plugins (args are the program's arguments, for
// -platform and -display), and sets QT_QPA_PLATFORM to the choice. Returns
// the problem when Qt cannot show a window. Call before Qt starts.
std::optional<std::string> PrepareQtPlatform(const std::vector<std::string>& args);

}  // namespace lumora
