#pragma once
// The X server's own screen saver during the full-screen run. The run turns
// it off when it starts, and once more if it comes on within the run's first
// seconds: an idle watcher that counts the same idle time as the server (the
// server's 600 s against xautolock's 10 minutes, say) may start the run just
// as the server's saver comes on, which would blank the screen for the whole
// run. After that the saver is the server's to decide, and DPMS always is:
// the program never keeps resetting them, so the monitor still goes to sleep.
// Xlib types stay out of the header.
#include <chrono>

struct _XDisplay;
union _XEvent;

namespace lumora {

class X11ServerSaver {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a saver that comes on is turned off once more.
  static constexpr std::chrono::seconds kFirstSeconds{5};

  // Turns the saver off and, with the MIT-SCREEN-SAVER extension, listens
  // for it coming on.
  X11ServerSaver(::_XDisplay* display, Clock::time_point now);
  ~X11ServerSaver();
  X11ServerSaver(const X11ServerSaver&) = delete;
  X11ServerSaver& operator=(const X11ServerSaver&) = delete;

  // An event from the server: true when it was the saver's news (taken in
  // here).
  bool Handle(const ::_XEvent& event, Clock::time_point now);

 private:
  void StopListening();

  ::_XDisplay* display_;
  Clock::time_point start_;
  int firstEvent_ = -1;  // the extension's ScreenSaverNotify, or -1 when not listening
};

}  // namespace lumora
