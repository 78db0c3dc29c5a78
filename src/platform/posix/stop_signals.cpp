#include "platform/posix/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "base/error.h"

namespace lumora {

namespace {

volatile sig_atomic_t stopRequested = 0;
int wakeWrite = -1;  // write end of the pipe that wakes the loop

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only what a signal handler may do: a flag and a write to a pipe.
void RequestStop(int) {
  const int saved = errno;
  stopRequested = 1;
  if (wakeWrite >= 0) {
    const char byte = 0;
    ssize_t ignored = write(wakeWrite, &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

}  // namespace

struct StopSignals::Saved {
  struct sigaction before[sizeof kSignals / sizeof kSignals[0]]{};
};

StopSignals::StopSignals() : saved_(std::make_unique<Saved>()) {
  stopRequested = 0;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw Error("cannot create a pipe");
  wakeRead_ = fds[0];
  wakeWrite = fds[1];
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  // A system call the signal interrupts goes on where it can.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    sigaction(kSignals[i], &action, &saved_->before[i]);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    sigaction(kSignals[i], &saved_->before[i], nullptr);
  }
  close(wakeWrite);
  wakeWrite = -1;
  close(wakeRead_);
}

bool StopSignals::Requested() const { return stopRequested != 0; }

}  // namespace lumora
