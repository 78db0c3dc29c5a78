#pragma once
// A top-level window of the program's own on an X display: its title, the
// window manager's close button, the stacking and full-screen requests of
// desktop window managers, and its pointer shape. Xlib types stay out of the
// header.
#include <cstdint>
#include <string>

#include "components/types.h"

namespace lumora {

class X11TopWindow {
 public:
  enum class Kind {
    // Covers the whole screen, panels and docks included, above every other
    // window; without a desktop window manager it bypasses any manager.
    FullScreen,
    // A dialog above the full-screen window, with a title bar.
    Dialog,
  };

  // display is a Display*; transientFor 0 or the window the dialog belongs to.
  X11TopWindow(void* display, Kind kind, std::int32_t left, std::int32_t top, std::int32_t width,
               std::int32_t height, unsigned long transientFor = 0);
  ~X11TopWindow();
  X11TopWindow(const X11TopWindow&) = delete;
  X11TopWindow& operator=(const X11TopWindow&) = delete;

  unsigned long Id() const { return window_; }
  void SetTitle(const std::string& utf8);
  void SetCursor(TCursor cursor);
  void Show();
  void Hide();
  bool Shown() const { return shown_; }
  // The keyboard to this window; only once it is viewable.
  void TakeFocus();
  // True for the window manager's request to close the window.
  bool IsCloseRequest(const void* xevent) const;

 private:
  void* display_;
  unsigned long window_ = 0;
  unsigned long cursor_ = 0;
  bool shown_ = false;
};

}  // namespace lumora
