/*
 * Resets the server's screen saver on construction and, where the extension exists, selects its
 * events on the root window. Handle then takes those events in and resets the saver at most once
 * more. firstEvent_ holds the extension's event base while listening, which lets StopListening run
 * twice harmlessly.
 */
#include "platform/x11/x11_server_saver.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace lumora {

X11ServerSaver::X11ServerSaver(::_XDisplay* display, Clock::time_point now)
    : display_(display), start_(now) {
  XForceScreenSaver(display_, ScreenSaverReset);
  int events = 0;
  int errors = 0;
  if (XScreenSaverQueryExtension(display_, &events, &errors)) {
    XScreenSaverSelectInput(display_, DefaultRootWindow(display_), ScreenSaverNotifyMask);
    firstEvent_ = events;
  }
  XFlush(display_);
}

X11ServerSaver::~X11ServerSaver() { StopListening(); }

void X11ServerSaver::StopListening() {
  if (firstEvent_ < 0) return;
  XScreenSaverSelectInput(display_, DefaultRootWindow(display_), 0);
  XFlush(display_);
  firstEvent_ = -1;
}

bool X11ServerSaver::Handle(const XEvent& event, Clock::time_point now) {
  if (firstEvent_ < 0 || event.type != firstEvent_ + ScreenSaverNotify) return false;
  const auto& notify = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
  if (notify.state == ScreenSaverOn && now - start_ < kFirstSeconds) {
    XForceScreenSaver(display_, ScreenSaverReset);
    // Once: whatever comes later is the server's.
    StopListening();
  } else if (now - start_ >= kFirstSeconds) {
    // A late notice ends listening whatever its state; an early one other than ScreenSaverOn keeps
    // it going.
    StopListening();
  }
  return true;
}

}  // namespace lumora
