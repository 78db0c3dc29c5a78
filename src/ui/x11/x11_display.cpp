/*
 * Tests whether an X display can be used by connecting to it and closing the connection again, and
 * ends the process when a connection is lost.
 */
#include "ui/x11/x11_display.h"

#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdlib>

namespace lumora {

std::optional<std::string> X11DisplayProblem(const std::optional<std::string>& name) {
  const char* env = std::getenv("DISPLAY");
  if (!name && (!env || !*env)) return std::string("no X display: DISPLAY is not set");
  const std::string shown = name ? *name : env;
  Display* display = XOpenDisplay(name ? name->c_str() : nullptr);
  if (!display) return "cannot open the X display '" + shown + "'";
  XCloseDisplay(display);
  return std::nullopt;
}

int ExitOnLostConnection(::_XDisplay*) {
  static const char message[] = "lumora: the connection to the X display was lost\n";
  ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  // Skips exit handlers and static destructors, which could call Xlib again on the dead
  // connection.
  _exit(1);
}

}  // namespace lumora
