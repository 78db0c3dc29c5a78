/*
 * A signal sets a flag and writes a byte to a pipe, both process-wide because a handler is given
 * no object; the event loop waits on the pipe and tests the flag.
 */
#include "platform/x11/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "base/error.h"

namespace lumora {

namespace {

volatile sig_atomic_t stopRequested = 0;
int wakeWrite = -1;  // write end of the pipe that wakes the loop

void RequestStop(int) {
  // Set before the write, so a loop woken by the byte finds the request.
  stopRequested = 1;
  if (wakeWrite >= 0) {
    const char byte = 0;
    ssize_t ignored = write(wakeWrite, &byte, 1);
    (void)ignored;
  }
}

}  // namespace

struct StopSignals::Saved {
  struct sigaction term {};
  struct sigaction interrupt {};
};

StopSignals::StopSignals() : saved_(std::make_unique<Saved>()) {
  stopRequested = 0;
  int fds[2];
  // Non-blocking, so a full pipe cannot stall the handler.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw Error("cannot create a pipe");
  wakeRead_ = fds[0];
  wakeWrite = fds[1];
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &saved_->term);
  sigaction(SIGINT, &action, &saved_->interrupt);
}

StopSignals::~StopSignals() {
  // The old handlers return before the pipe closes, so a later signal does not reach RequestStop
  // with a closed descriptor.
  sigaction(SIGTERM, &saved_->term, nullptr);
  sigaction(SIGINT, &saved_->interrupt, nullptr);
  close(wakeWrite);
  wakeWrite = -1;
  close(wakeRead_);
}

bool StopSignals::Requested() const { return stopRequested != 0; }

}  // namespace lumora
