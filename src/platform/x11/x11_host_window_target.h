#pragma once
// The X11 backend in a screen-saver host's window (--root, --window-id,
// XSCREENSAVER_WINDOW): no window of its own, no input, the pointer left
// alone. The screen is the host's window and every form is drawn into it;
// when the host resizes it, the form that filled it is resized to match.
// Messages go to standard error. The run throws Error when the window goes
// away.
// Xlib types stay out of the header.
#include <cstdint>

#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_target.h"

struct _XDisplay;

namespace lumora {

class X11ErrorTrap;
class X11Forms;

class X11HostWindowTarget final : public X11Target {
 public:
  // root: the root window, else the window id. Throws Error when the window
  // does not exist or cannot be drawn into.
  X11HostWindowTarget(::_XDisplay* display, bool root, std::uint32_t id, X11ErrorTrap& errors,
                      X11Forms& forms);

  TSize ScreenSize() const override { return window_.Size(); }
  // A host's window has no frame of ours.
  TFrameInsets FrameInsets(TBorderStyle /*style*/) const override { return {}; }
  std::unique_ptr<X11FormWindow> MakeFormWindow(X11FormPeer& form) override;
  // Nobody looks at a host's window for a box: the text goes to standard
  // error.
  void ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon,
                      X11ModalLoop& loop) override;
  void Handle(::_XEvent& event) override;
  void NoSuchWindow(unsigned long window) override;

 private:
  X11HostWindow window_;
  X11Forms& forms_;
};

}  // namespace lumora
