/*
 * Runs the screen saver as a child process known by its pid: Start stores it, Terminate and Kill
 * signal it, and Reap collects the ended child without blocking. With pid_ at 0 these last three
 * do nothing.
 */
#include "platform/idle/saver_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <iostream>

#include "platform/posix/process/child_start.h"

namespace lumora {

bool SaverProcess::Start() {
  char* argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>("/s"), nullptr};
  // The watcher's blocked and ignored signals are not the saver's.
  const StartedChild started =
      StartChild(program_.c_str(), argv, nullptr, SignalsInChild::kUnblocked);
  if (started.pid > 0) {
    pid_ = started.pid;
    return true;
  }
  if (started.execFailed)
    std::cerr << "lumora: cannot start the screen saver " << program_ << ": "
              << std::strerror(started.error) << '\n';
  else
    std::cerr << "lumora: cannot start the screen saver: " << std::strerror(started.error) << '\n';
  return false;
}

void SaverProcess::Terminate() const {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

void SaverProcess::Kill() const {
  if (pid_ > 0) kill(pid_, SIGKILL);
}

bool SaverProcess::Reap(int& status) {
  if (pid_ <= 0) return false;
  int raw = 0;
  const pid_t got = waitpid(pid_, &raw, WNOHANG);
  if (got != pid_) return false;
  // Cleared once the child is collected, since the system may then give the number to another
  // process, which a later Terminate or Kill would hit.
  pid_ = 0;
  status = ExitStatusOf(raw);
  return true;
}

}  // namespace lumora
