#pragma once
// SIGTERM and SIGINT, with which a screen-saver host ends its hack, turned
// into a request to end the event loop: the program then ends as when its
// window closes, with status 0, instead of being killed. A pipe wakes the
// loop's wait. The handlers before come back when it goes; one at a time in
// a process.
#include <memory>

namespace lumora {

class StopSignals {
 public:
  // Throws Error when no pipe can be made.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool Requested() const;
  // The read end of the pipe a signal writes to (non-blocking).
  int WakeFd() const { return wakeRead_; }

 private:
  int wakeRead_ = -1;
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace lumora
