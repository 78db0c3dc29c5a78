#pragma once
// The X11 backend in windows of its own: the full-screen run. The screen is
// the primary monitor (x11_monitors.*), and a form's (0, 0) its corner. Each
// form has a top window (X11OwnFormWindow) whose keys, pointer movements and
// clicks go to the form and its images (X11FormInput). A black window covers
// the screen from the moment the display is open until the first picture is
// on it (X11ScreenCover); while a form covers the screen every other monitor
// is dark where the form does not show (X11DarkMonitors), and input there is
// the form's. Message boxes are drawn by the program on the primary monitor
// and keep the timers running while they wait (X11MessageBox). A new layout
// of monitors moves the forms to the new primary monitor, and one that
// covered the screen covers it again. The X server's own saver is turned off
// as the run starts (X11ServerSaver). Xlib types stay out of the header.
#include <memory>
#include <vector>

#include "platform/x11/logic/monitor_layout.h"
#include "platform/x11/x11_form_input.h"
#include "platform/x11/x11_target.h"

struct _XDisplay;

namespace lumora {

class TForm;
class X11DarkMonitors;
class X11Forms;
class X11MessageBox;
class X11OwnFormWindow;
class X11ScreenCover;
class X11ServerSaver;

class X11OwnWindowsTarget final : public X11Target {
 public:
  // Finds the monitors and covers the screen.
  X11OwnWindowsTarget(::_XDisplay* display, X11Forms& forms);
  ~X11OwnWindowsTarget() override;

  // The primary monitor.
  TSize ScreenSize() const override;
  TFrameInsets FrameInsets(TBorderStyle style) const override;
  std::unique_ptr<X11FormWindow> MakeFormWindow(X11FormPeer& form) override;
  void ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon,
                      X11ModalLoop& loop) override;
  void Handle(::_XEvent& event) override;
  // The full-screen window is on the screen with its picture: the cover
  // goes.
  void FrameShown() override;

  // ---- for the forms' windows ----
  // Where the screen's corner is in the X screen: the forms' (0, 0).
  TPoint Origin() const;
  bool CoversScreen(const TForm& form) const;
  // The other monitors are dark while a form covers the screen.
  void UpdateDarkMonitors();
  // A form's window goes.
  void WindowGone(X11OwnFormWindow& window);

 private:
  void FormWindowEvent(X11OwnFormWindow& window, ::_XEvent& event);
  // RandR reports another layout of monitors.
  void MonitorsChanged();
  X11OwnFormWindow* WindowOf(unsigned long id) const;
  // The shown window of a form that covers the screen; nullptr when none.
  X11OwnFormWindow* CoveringWindow() const;

  ::_XDisplay* display_;
  X11Forms& forms_;
  ScreenMonitors monitors_;
  int monitorEvents_ = -1;  // RandR's first event number
  std::unique_ptr<X11ScreenCover> cover_;
  std::unique_ptr<X11ServerSaver> serverSaver_;
  bool coverDone_ = false;  // a full-screen window has been mapped
  std::unique_ptr<X11DarkMonitors> dark_;
  std::vector<X11OwnFormWindow*> windows_;  // in the order they were made
  std::vector<X11MessageBox*> boxes_;       // open, the newest last
  X11FormInput input_;
};

}  // namespace lumora
