#include "platform/idle/x11_idle_source.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "idle/idle_time_poller.h"

namespace lumora {

namespace {

// While a suspension holds the saver, how often it is looked for again. Its
// end resets the server's idle time as well, which the poller sees within a
// second; this is for a server that does not.
constexpr std::chrono::seconds kSuspensionCheck{10};

int ExitOnLostX(Display*) {
  // Xlib ends the process if this returns; the saver, a child that dies
  // with the watcher, goes with it.
  std::cerr << "lumora: lost the X display; the idle watch ends\n";
  std::_Exit(1);
}

class X11IdleSource : public IdleSource {
 public:
  X11IdleSource(Display* display, bool withRes, std::chrono::milliseconds idleTime,
                IdleListener& listener)
      : display_(display),
        withRes_(withRes),
        poller_(idleTime),
        listener_(listener),
        info_(XScreenSaverAllocInfo()),
        suspendType_(withRes ? XInternAtom(display, "SaverSuspend", False) : None) {
    XSetIOErrorHandler(ExitOnLostX);
    next_ = Clock::now();
  }
  ~X11IdleSource() override {
    XFree(info_);
    XCloseDisplay(display_);
  }

  std::string Name() const override {
    return std::string("MIT-SCREEN-SAVER on X display ") + DisplayString(display_) +
           (withRes_ ? ", with XScreenSaverSuspend (through X-Resource)"
                     : " (no X-Resource: XScreenSaverSuspend goes unseen)");
  }
  int Fd() const override { return ConnectionNumber(display_); }
  short PollEvents() const override { return POLLIN; }
  std::optional<TimePoint> Deadline() const override {
    if (held_) return std::min(next_, nextSuspensionCheck_);
    return next_;
  }
  void Prepare() override { XFlush(display_); }

  void Refresh(TimePoint now) override { Read(now); }

  void Dispatch(short revents, TimePoint now) override {
    // Nothing is asked for but replies; reading finds a closed connection.
    if (revents) {
      while (XPending(display_) > 0) {
        XEvent ignored;
        XNextEvent(display_, &ignored);
      }
    }
    if (now >= next_) Read(now);
    if (held_ && now >= nextSuspensionCheck_) CheckSuspension(now);
  }

 private:
  void Read(TimePoint now) {
    XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_);
    const IdleTimePoller::Change change =
        poller_.Reading(now, std::chrono::milliseconds(info_->idle));
    next_ = poller_.Next(now);
    if (change == IdleTimePoller::Change::BecameIdle) {
      // The suspensions count when the saver would start.
      CheckSuspension(now);
      listener_.SessionIdle();
    } else if (change == IdleTimePoller::Change::BecameActive) {
      // A suspension that ended is told now, so that the next idle time
      // counts from here and not from the next look.
      if (reported_) CheckSuspension(now);
      held_ = false;
      listener_.SessionActive();
    }
  }

  void CheckSuspension(TimePoint now) {
    const bool suspended = Suspended();
    held_ = suspended;
    nextSuspensionCheck_ = now + kSuspensionCheck;
    if (suspended != reported_) {
      reported_ = suspended;
      listener_.InhibitedChanged(suspended);
    }
  }

  // Whether any client holds the screen saver suspended.
  bool Suspended() {
    if (!withRes_) return false;
    int count = 0;
    XResClient* clients = nullptr;
    if (!XResQueryClients(display_, &count, &clients)) return false;
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      int types = 0;
      XResType* kinds = nullptr;
      if (!XResQueryClientResources(display_, clients[i].resource_base, &types, &kinds)) continue;
      for (int k = 0; k < types; ++k) {
        if (kinds[k].resource_type == suspendType_ && kinds[k].count > 0) found = true;
      }
      XFree(kinds);
    }
    XFree(clients);
    return found;
  }

  Display* display_;
  bool withRes_;
  IdleTimePoller poller_;
  IdleListener& listener_;
  XScreenSaverInfo* info_;
  Atom suspendType_;
  TimePoint next_;
  TimePoint nextSuspensionCheck_;
  bool held_ = false;
  bool reported_ = false;
};

}  // namespace

std::unique_ptr<IdleSource> OpenX11IdleSource(std::chrono::milliseconds idleTime,
                                              IdleListener& listener, std::string& whyNot) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    whyNot = "DISPLAY is not set";
    return nullptr;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    whyNot = std::string("cannot open X display ") + name;
    return nullptr;
  }
  int event = 0;
  int error = 0;
  if (!XScreenSaverQueryExtension(display, &event, &error)) {
    whyNot = std::string("X display ") + name + " has no MIT-SCREEN-SAVER extension";
    XCloseDisplay(display);
    return nullptr;
  }
  const bool withRes = XResQueryExtension(display, &event, &error);
  return std::make_unique<X11IdleSource>(display, withRes, idleTime, listener);
}

}  // namespace lumora
