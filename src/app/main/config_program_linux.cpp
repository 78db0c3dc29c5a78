#include "app/main/config_program_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>
#include <thread>

#include "app/main/helper_program_linux.h"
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

// The child: stop signals sent to lumora go to it, and end the run.
volatile sig_atomic_t handedTo = 0;
volatile sig_atomic_t stopped = 0;

void PassOn(int signal) {
  stopped = 1;
  if (handedTo > 0) kill(static_cast<pid_t>(handedTo), signal);
}

// The exit status of a child that ended: its own, or 128 + the signal.
int StatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Ends a child that did not do its part, and collects it.
void EndChild(pid_t child) {
  kill(child, SIGTERM);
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

  // A failed exec reports its errno through this pipe; a good one closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    CannotStart(path, errno);
    return std::nullopt;
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    CannotStart(path, errno);
    close(report[0]);
    close(report[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(report[0]);
    // It goes when lumora goes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == parent) execve(path.c_str(), argv.data(), envp.data());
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
    CannotStart(path, execError);
    return std::nullopt;
  }

  // Stop signals reach the child from now on; they are lumora's again when
  // the run comes back.
  handedTo = child;
  constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction action {};
  action.sa_handler = PassOn;
  sigemptyset(&action.sa_mask);
  struct sigaction before[3];
  for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &action, &before[i]);
  auto takeBack = [&] {
    handedTo = 0;
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &before[i], nullptr);
  };

  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!ProcessShowsWindow(display, child)) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      takeBack();
      if (stopped) return StatusOf(status);
      std::cerr << "lumora: the configuration window ended without showing a window (status "
                << StatusOf(status) << "); the run goes on here\n";
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      takeBack();
      EndChild(child);
      std::cerr << "lumora: the configuration window showed no window within "
                << std::chrono::duration_cast<std::chrono::seconds>(wait).count()
                << " s; the run goes on here\n";
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return StatusOf(status);
}

}  // namespace lumora
