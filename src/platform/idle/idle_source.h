#pragma once
// Where lumora --idle learns that the session is idle: one connection to
// the session (its D-Bus, its Wayland compositor or its X server), polled by
// the watcher's loop together with its signals. A source reports to its
// listener, from Dispatch, in the watch's own terms.
#include <chrono>
#include <optional>
#include <string>

namespace lumora {

class IdleListener {
 public:
  virtual ~IdleListener() = default;
  // The session has been idle for the idle time, as the source counts it.
  virtual void SessionIdle() = 0;
  // Input after SessionIdle.
  virtual void SessionActive() = 0;
  // An application holds the screen saver off, or no longer does. Sources
  // whose compositor keeps the inhibitors itself never report this.
  virtual void InhibitedChanged(bool on) = 0;
};

class IdleSource {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  virtual ~IdleSource() = default;

  // What it is, for --verbose: "org.gnome.Mutter.IdleMonitor on the session
  // bus", ...
  virtual std::string Name() const = 0;
  // The descriptor to poll, and for what (POLLIN, POLLOUT), after Prepare.
  virtual int Fd() const = 0;
  virtual short PollEvents() const = 0;
  // When the source wants Dispatch again without its descriptor being
  // ready; nullopt when only the descriptor matters.
  virtual std::optional<TimePoint> Deadline() const = 0;
  // Before each wait: sends what is queued. Throws Error when the session
  // is gone.
  virtual void Prepare() = 0;
  // After each wait, with what poll returned for the descriptor (0 after a
  // time-out): reads and reports. Throws Error when the session is gone.
  virtual void Dispatch(short revents, TimePoint now) = 0;
  // The saver's run just ended: a source that learns of input only when it
  // asks asks now, so that input that ended the run counts as such.
  virtual void Refresh(TimePoint) {}
};

}  // namespace lumora
