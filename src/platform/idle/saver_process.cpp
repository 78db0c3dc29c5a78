#include "platform/idle/saver_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace lumora {

bool SaverProcess::Start() {
  // A failed exec reports its errno through this pipe; a good one closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    std::cerr << "lumora: cannot start the screen saver: " << std::strerror(errno) << '\n';
    return false;
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    std::cerr << "lumora: cannot start the screen saver: " << std::strerror(errno) << '\n';
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The watcher's blocked and ignored signals are not the saver's.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (getppid() == parent) {
      char* argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>("/s"), nullptr};
      execv(program_.c_str(), argv);
    }
    const int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int execError = 0;
  ssize_t got = 0;
  do {
    got = read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof execError)) {
    waitpid(child, nullptr, 0);
    std::cerr << "lumora: cannot start the screen saver " << program_ << ": "
              << std::strerror(execError) << '\n';
    return false;
  }
  pid_ = child;
  return true;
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
  pid_ = 0;
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
  return true;
}

}  // namespace lumora
