#include "app/main/config_program_linux.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iostream>
#include <system_error>
#include <thread>

#include "app/main/helper_program_linux.h"
#include "platform/posix/process/child_start.h"
#include "platform/x11/x11_process_window.h"

extern char** environ;

namespace lumora {

namespace {

void CannotStart(const std::string& path, int error) {
  std::cerr << "lumora: cannot start the configuration window: " << path << ": "
            << std::strerror(error) << '\n';
}

// lumora-config (see HelperProgram); empty, having said why, when this
// executable cannot be found.
std::string ConfigurationProgram() {
  std::error_code error;
  const std::string path = HelperProgram("lumora-config", error);
  if (error) CannotStart("/proc/self/exe", error.value());
  return path;
}

std::vector<char*> ArgumentVector(const char* programName, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(programName));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// How long a child has to end after a stop signal was passed on to it
// before it is killed.
constexpr std::chrono::seconds kEndWait{2};

// Stop signals sent to lumora while the child runs, taken one at a time on
// this thread (they are blocked meanwhile), with the child's end
// (SIGCHLD): nothing happens inside a signal handler, and no signal can
// come between a look and a wait.
class ChildSignals {
 public:
  ChildSignals() {
    sigemptyset(&watched_);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&watched_, signal);
    pthread_sigmask(SIG_BLOCK, &watched_, &before_);
  }
  ~ChildSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  ChildSignals(const ChildSignals&) = delete;
  ChildSignals& operator=(const ChildSignals&) = delete;

  // Waits at most `wait` (for ever when none) for one of the signals; the
  // stop signal that came, 0 for anything else (the child's end, a timeout).
  int Wait(std::optional<std::chrono::milliseconds> wait) {
    timespec timeout{};
    if (wait) {
      const auto ms = std::max<std::int64_t>(0, wait->count());
      timeout.tv_sec = static_cast<time_t>(ms / 1000);
      timeout.tv_nsec = static_cast<long>(ms % 1000) * 1000000;
    }
    const int signal = sigtimedwait(&watched_, nullptr, wait ? &timeout : nullptr);
    return signal > 0 && signal != SIGCHLD ? signal : 0;
  }

 private:
  sigset_t watched_;
  sigset_t before_;
};

// The child's status once it ended, without waiting.
std::optional<int> Ended(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, WNOHANG) == child) return ExitStatusOf(status);
  return std::nullopt;
}

// Passes a stop signal on to the child, woken first should it be stopped.
void PassOn(pid_t child, int signal) {
  kill(child, signal);
  kill(child, SIGCONT);
}

// Ends the child after the stop signal lumora got: it has kEndWait to end
// by itself (further stop signals go to it too), then it is killed, and its
// windows go with its connection. Its status, or 128 + the signal when it
// had to be killed.
int EndAfterStop(pid_t child, int signal, ChildSignals& signals) {
  PassOn(child, signal);
  const auto deadline = std::chrono::steady_clock::now() + kEndWait;
  for (;;) {
    if (const std::optional<int> status = Ended(child)) return *status;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (const int again = signals.Wait(left)) PassOn(child, again);
  }
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return 128 + signal;
}

// Ends a child that did not do its part, and collects it.
void EndChild(pid_t child) {
  PassOn(child, SIGTERM);
  for (int i = 0; i < 20; ++i) {
    if (waitpid(child, nullptr, WNOHANG) == child) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace

void ExecConfigurationProgram(const char* programName, const std::vector<std::string>& args) {
  const std::string path = ConfigurationProgram();
  if (path.empty()) return;
  std::vector<char*> argv = ArgumentVector(programName, args);
  execv(path.c_str(), argv.data());
  CannotStart(path, errno);
}

std::optional<int> RunConfigurationProgram(const char* programName,
                                           const std::vector<std::string>& args,
                                           ::_XDisplay* display, std::chrono::milliseconds wait) {
  const std::string path = ConfigurationProgram();
  if (path.empty()) return std::nullopt;
  std::vector<char*> argv = ArgumentVector(programName, args);
  // Its environment: this one, on this display, with X's platform.
  const std::string displayVar = "DISPLAY=" + X11DisplayName(display);
  const std::string platformVar = "QT_QPA_PLATFORM=xcb";
  std::vector<char*> envp;
  for (char** var = environ; *var; ++var) {
    if (std::strncmp(*var, "DISPLAY=", 8) == 0 || std::strncmp(*var, "QT_QPA_PLATFORM=", 16) == 0)
      continue;
    envp.push_back(*var);
  }
  envp.push_back(const_cast<char*>(displayVar.c_str()));
  envp.push_back(const_cast<char*>(platformVar.c_str()));
  envp.push_back(nullptr);

  // A child that goes when lumora goes.
  const StartedChild started =
      StartChild(path.c_str(), argv.data(), envp.data(), SignalsInChild::kInherited);
  if (started.pid <= 0) {
    CannotStart(path, started.error);
    return std::nullopt;
  }
  const pid_t child = started.pid;

  // Stop signals reach the child from now on; they are lumora's again when
  // the run comes back.
  ChildSignals signals;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  int stop = 0;
  while (!stop && !ProcessShowsWindow(display, child)) {
    if (const std::optional<int> status = Ended(child)) {
      std::cerr << "lumora: the configuration window ended without showing a window (status "
                << *status << "); the run goes on here\n";
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      EndChild(child);
      std::cerr << "lumora: the configuration window showed no window within "
                << std::chrono::duration_cast<std::chrono::seconds>(wait).count()
                << " s; the run goes on here\n";
      return std::nullopt;
    }
    stop = signals.Wait(std::chrono::milliseconds(50));
  }
  while (!stop) {
    if (const std::optional<int> status = Ended(child)) return *status;
    stop = signals.Wait(std::nullopt);
  }
  return EndAfterStop(child, stop, signals);
}

}  // namespace lumora
