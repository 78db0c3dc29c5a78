#pragma once
// The screen saver lumora --idle runs: `lumora /s`, a child process with the
// watcher's environment, that dies with the watcher (a watcher killed
// outright takes its saver along).
#include <sys/types.h>

#include <string>

namespace lumora {

class SaverProcess {
 public:
  explicit SaverProcess(std::string program) : program_(std::move(program)) {}

  // Starts program /s. False, having said why on standard error, when it
  // cannot be started. The caller's blocked signals are unblocked in the
  // child, and SIGPIPE is its default again.
  bool Start();
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // SIGTERM, with which lumora /s ends; SIGKILL, for one that does not.
  void Terminate() const;
  void Kill() const;
  // Collects the child when it has ended: true, with its status (its own, or
  // 128 + the signal), once it has.
  bool Reap(int& status);

 private:
  std::string program_;
  pid_t pid_ = 0;
};

}  // namespace lumora
