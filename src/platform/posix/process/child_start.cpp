/*
 * Forks and execs a program, and returns only once the pipe has told how the exec went: end of
 * file gives the caller a pid to wait for, an errno means the child has been collected here
 * already. ExitStatusOf then reads the status of that wait.
 */
#include "platform/posix/process/child_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace lumora {

StartedChild StartChild(const char* path, char* const argv[], char* const envp[],
                        SignalsInChild signals) {
  StartedChild started;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    started.error = errno;
    return started;
  }
  // Taken before the fork: a child whose getppid differs has lost its parent.
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    started.error = errno;
    close(report[0]);
    close(report[1]);
    return started;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here to the exec.
    close(report[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (signals == SignalsInChild::kUnblocked) {
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGPIPE, SIG_DFL);
    }
    // A parent gone before the request above would leave the child behind.
    if (getppid() == parent) execve(path, argv, envp ? envp : environ);
    const int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    // _exit, as exit would run the parent's atexit handlers and flush its copied stdio buffers.
    _exit(127);
  }
  // With this end open the read below would never see end of file.
  close(report[1]);
  int execError = 0;
  ssize_t got = 0;
  do {
    got = read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof execError)) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    started.error = execError;
    started.execFailed = true;
    return started;
  }
  started.pid = child;
  return started;
}

int ExitStatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  // SIGTERM, 15, gives 143.
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 1;
}

}  // namespace lumora
