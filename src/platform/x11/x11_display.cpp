/*
 * Opens the X display with a message for the user on failure, and owns the connection so that it
 * is closed once.
 */
#include "platform/x11/x11_display.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>

namespace lumora {

X11Connection::~X11Connection() { Close(); }

X11Connection& X11Connection::operator=(X11Connection&& other) noexcept {
  // Without this check, assigning a connection to itself would close it.
  if (this != &other) {
    Close();
    display_ = other.Release();
  }
  return *this;
}

::_XDisplay* X11Connection::Release() {
  ::_XDisplay* display = display_;
  // Cleared so that this object's destructor leaves the handed-over display open.
  display_ = nullptr;
  return display;
}

void X11Connection::Close() {
  // Release empties display_ first, which makes a second Close do nothing.
  if (display_) XCloseDisplay(Release());
}

X11DisplayOpening OpenX11Display(const std::optional<std::string>& name) {
  X11DisplayOpening opening;
  const char* env = std::getenv("DISPLAY");
  // An empty DISPLAY counts as unset; past this check env is non-null whenever no name was given.
  if (!name && (!env || !*env)) {
    opening.Problem = "no X display: DISPLAY is not set";
    return opening;
  }
  const std::string shown = name ? *name : env;
  opening.Connection = X11Connection(XOpenDisplay(name ? name->c_str() : nullptr));
  if (!opening.Connection) opening.Problem = "cannot open the X display '" + shown + "'";
  return opening;
}

int ExitOnLostConnection(::_XDisplay*) {
  static const char message[] = "lumora: the connection to the X display was lost\n";
  ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  std::exit(1);
}

}  // namespace lumora
