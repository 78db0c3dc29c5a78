#pragma once
// The user's keys, pointer movements and clicks in the full-screen run, as
// the forms take them: on a form's own window they go to what is under the
// pointer (an image, else the form); on a dark monitor to the form that
// covers the screen (a click on the form, a movement over its image, at a
// place outside it, a key the form's). A click is a left-button press and
// release on one surface (ClickTracker). Xlib types stay out of the header.
#include "base/geometry.h"
#include "platform/common/click_tracker.h"

union _XEvent;

namespace lumora {

class TControl;
class X11OwnFormWindow;

class X11FormInput {
 public:
  // A KeyPress, MotionNotify, ButtonPress or ButtonRelease on the form's
  // window; other events are left alone.
  void OnFormWindow(X11OwnFormWindow& window, ::_XEvent& event);
  // The same on the dark window over monitor, for the form whose window
  // covers the screen.
  void OnDarkMonitor(X11OwnFormWindow& covering, const TRect& monitor, ::_XEvent& event);

 private:
  ClickTracker<TControl*> clicks_;          // on the forms' windows
  ClickTracker<unsigned long> darkClicks_;  // on the dark windows
};

}  // namespace lumora
