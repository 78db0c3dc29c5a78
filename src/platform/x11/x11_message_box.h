#pragma once
// A message box drawn by the program itself on an X display: the caption as
// its title (a window name for the window manager's frame, or, when no manager
// runs, a title bar the box draws itself), an error or information icon, the
// text and an OK button. It
// closes on a click of OK, on Enter, Space or Escape, and on the window
// manager's close button. It stays above the full-screen window and shows a
// pointer over it. The caller runs the event loop and hands it the events.
#include <memory>
#include <string>

#include "base/geometry.h"
#include "components/types.h"
#include "drawing/font_engine.h"

namespace lumora {

class X11MessageBox {
 public:
  // display is a Display*; owner 0 or the window the box belongs to; area
  // the part of the screen the box is centred on (empty: all of it).
  X11MessageBox(void* display, FontEngine& fonts, const std::string& caption,
                const std::string& text, TMessageIcon icon, unsigned long owner,
                const TRect& area = {});
  ~X11MessageBox();
  X11MessageBox(const X11MessageBox&) = delete;
  X11MessageBox& operator=(const X11MessageBox&) = delete;

  unsigned long Window() const;
  // Handles one XEvent of the box's window.
  void Handle(const void* xevent);
  bool Closed() const { return closed_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool closed_ = false;
};

}  // namespace lumora
