#pragma once
// Where the X11 backend shows the program: windows of its own (the
// full-screen run, X11OwnWindowsTarget) or a screen-saver host's window
// (X11HostWindowTarget). The backend picks one when it is made; its event
// loop, its forms and images, its frames and its X error policy are the same
// for both, and what differs is asked of the target. Xlib types stay out of
// the header.
#include <functional>
#include <memory>
#include <string>

#include "base/geometry.h"
#include "components/types.h"

union _XEvent;

namespace lumora {

class FontEngine;
class X11FormPeer;
class X11ImageWriter;

// Where one form is shown: its own top window, or the host's window it
// shares. Made by the target with the form's peer, and gone with it.
class X11FormWindow {
 public:
  virtual ~X11FormWindow() = default;
  // What the form's images are put on the window with.
  virtual X11ImageWriter& Writer() = 0;
  // Whether the form is on the screen.
  virtual bool Shown() const = 0;
  // A property of the form changed: the window follows it.
  virtual void Changed(Prop property) = 0;
};

// The backend's event loop as a message box a target draws runs it.
class X11ModalLoop {
 public:
  // The backend's fonts (made on first use).
  virtual FontEngine& BoxFonts() = 0;
  // Runs the event loop, timers and frames included, until closed() says so
  // or the program is asked to end meanwhile.
  virtual void RunUntil(const std::function<bool()>& closed) = 0;

 protected:
  ~X11ModalLoop() = default;
};

class X11Target {
 public:
  virtual ~X11Target() = default;

  // The screen the program sees: Screen.Width and Screen.Height.
  virtual TSize ScreenSize() const = 0;
  // What a window of this target has around a form's client area.
  virtual TFrameInsets FrameInsets(TBorderStyle style) const = 0;
  // The window the form of this peer is shown in; the peer is still being
  // made, so only its form may be read.
  virtual std::unique_ptr<X11FormWindow> MakeFormWindow(X11FormPeer& form) = 0;
  // Tells the user, and returns once the user has seen it.
  virtual void ShowMessageBox(const std::string& caption, const std::string& text,
                              TMessageIcon icon, X11ModalLoop& loop) = 0;
  // One event from the server. May throw Error to end the run.
  virtual void Handle(::_XEvent& event) = 0;
  // The server refused a request on window as no such window (or drawable):
  // throws the Error that ends the run when the run lives in that window.
  virtual void NoSuchWindow(unsigned long /*window*/) {}
  // A frame was put on the screen.
  virtual void FrameShown() {}
};

// The part of its window an Expose event names.
TRect ExposedRect(const ::_XEvent& expose);

}  // namespace lumora
