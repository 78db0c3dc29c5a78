#pragma once
#include <optional>
#include <string>

// Xlib's Display, without Xlib's header.
struct _XDisplay;

namespace lumora {

// An open connection to an X display, closed when its owner goes. The check
// at start-up opens it and the backend draws through the same connection, so
// the server sets up only one.
class X11Connection {
 public:
  X11Connection() = default;
  explicit X11Connection(::_XDisplay* display) : display_(display) {}
  ~X11Connection();
  X11Connection(X11Connection&& other) noexcept : display_(other.Release()) {}
  X11Connection& operator=(X11Connection&& other) noexcept;
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  ::_XDisplay* Get() const { return display_; }
  explicit operator bool() const { return display_ != nullptr; }
  // Hands the connection over: the caller closes it.
  ::_XDisplay* Release();
  void Close();

 private:
  ::_XDisplay* display_ = nullptr;
};

// The X display (the one named, else $DISPLAY) opened, or why it cannot be
// used, for the user.
struct X11DisplayOpening {
  X11Connection Connection;
  std::optional<std::string> Problem;  // set exactly when Connection is empty
};
X11DisplayOpening OpenX11Display(const std::optional<std::string>& name);

// For XSetIOErrorHandler: a lost connection cannot be recovered, and Xlib
// exits if the handler returns, so the program ends here with its own
// message and status 1, by exit() as Xlib would: what must be done however
// the program ends (the settings on their way to disk) runs at exit.
int ExitOnLostConnection(::_XDisplay* display);

}  // namespace lumora
