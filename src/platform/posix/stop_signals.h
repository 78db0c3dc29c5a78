#pragma once
// SIGTERM, SIGINT and SIGHUP, with which a screen-saver host ends its hack,
// a locker or a logout ends the screen saver, and a terminal ends what it
// started, turned into a request the event loop takes up: the program then
// ends as when the user ends it, its settings written, instead of being
// killed with a change on its way. The handler only notes the signal and
// writes a byte to a pipe that wakes the loop's wait; nothing else runs
// inside it. The handlers before come back when it goes; one at a time in a
// process, made before the settings store so that a signal during the
// store's last write cannot cut it short.
#include <memory>

namespace lumora {

class StopSignals {
 public:
  // Throws Error when no pipe can be made.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Whether one of the signals came.
  bool Requested() const;
  // The read end of the pipe a signal writes to (non-blocking); the loop
  // that waits on it reads it empty.
  int WakeFd() const { return wakeRead_; }

 private:
  int wakeRead_ = -1;
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace lumora
