/*
 * Runs the idle watch as a poll loop that joins an idle source, a signal descriptor and the
 * deadlines of IdleWatch. RunIdleWatcher takes the session's lock, blocks the signals, picks a
 * source and loops until the watch is Done. Reports from the source, signals and the passing of
 * time go into IdleWatch, which answers with a command that Watcher::Do carries out on the saver
 * process. Losing the source does not leave the loop at once: the watch is asked to stop, and the
 * loop goes on without a source until it is Done.
 */
#include "platform/idle/idle_watcher.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "base/error.h"
#include "idle/idle_minutes.h"
#include "idle/idle_watch.h"
#include "idle/watch_session.h"
#include "platform/idle/gnome_idle_source.h"
#include "platform/idle/idle_source.h"
#include "platform/idle/saver_process.h"
#include "platform/idle/session_lock.h"
#include "platform/idle/wayland_idle_source.h"
#include "platform/idle/x11_idle_source.h"

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

// The watch, its saver and what it says, driven by the source's reports and
// the loop's signals and time.
class Watcher : public IdleListener {
 public:
  explicit Watcher(const IdleWatcherOptions& options)
      : options_(options), watch_(options.IdleTime, Clock::now()), saver_(options.Saver) {}

  void SessionIdle() override {
    Say("idle for " + IdleTimeText(options_.IdleTime));
    Do(watch_.SessionIdle(Clock::now()));
  }
  void SessionActive() override {
    Say("input again");
    Do(watch_.SessionActive(Clock::now()));
  }
  void InhibitedChanged(bool on) override {
    Say(on ? "an application holds the screen saver off"
           : "no application holds the screen saver off any more");
    Do(watch_.Inhibited(on, Clock::now()));
  }
  void StopRequested(const char* signal) {
    Say(std::string("stopping (") + signal + ")");
    Do(watch_.StopRequested(Clock::now()));
  }
  // Runs on SIGCHLD and once more in each round; Reap says false while the saver runs or when
  // there is none, so extra calls do nothing. Refresh comes before SaverEnded so that a source
  // that has to ask can report the input that ended the run before the watch decides what follows.
  void SaverMayHaveEnded() {
    int status = 0;
    if (!saver_.Reap(status)) return;
    Say("the screen saver ended (status " + std::to_string(status) + ")");
    if (source_) source_->Refresh(Clock::now());
    Do(watch_.SaverEnded(Clock::now()));
  }
  void Tick() { Do(watch_.Tick(Clock::now())); }

  void SetSource(IdleSource* source) { source_ = source; }
  std::optional<Clock::time_point> Deadline() const { return watch_.Deadline(); }
  bool Done() const { return watch_.Current() == IdleWatch::State::Done; }
  void Say(const std::string& text) const {
    if (options_.Verbose) std::cerr << "lumora: " << text << '\n';
  }

 private:
  // Carries out a command of the watch and tells where the watch stands.
  void Do(IdleWatch::Command command) {
    switch (command) {
      case IdleWatch::Command::StartSaver:
        if (saver_.Start()) {
          Say("starting the screen saver (process " + std::to_string(saver_.Pid()) + ")");
        } else {
          // As a run that ended at once: the next waits for input.
          Do(watch_.SaverEnded(Clock::now()));
        }
        break;
      case IdleWatch::Command::EndSaver:
        // Only sends the signal; the end is seen later, when SaverMayHaveEnded reaps the process.
        saver_.Terminate();
        break;
      case IdleWatch::Command::KillSaver:
        Say("the screen saver did not end on SIGTERM: killing it");
        saver_.Kill();
        break;
      case IdleWatch::Command::Exit:
      case IdleWatch::Command::Nothing:
        break;
    }
    const IdleWatch::State state = watch_.Current();
    // A state is told only when it changes. When a failed start has called Do again, the inner
    // call has already told the state and set told_, so the outer one stops here.
    if (state == told_) return;
    told_ = state;
    switch (state) {
      case IdleWatch::State::Waiting:
        Say("waiting for " + IdleTimeText(options_.IdleTime) + " without input");
        break;
      case IdleWatch::State::Counting:
        Say("waiting until " + IdleTimeText(options_.IdleTime) +
            " have passed since the watch began or the last inhibitor went");
        break;
      case IdleWatch::State::Held:
        Say("the screen saver is held off");
        break;
      case IdleWatch::State::AwaitingActivity:
        Say("waiting for input before the next idle time");
        break;
      default:
        break;
    }
  }

  const IdleWatcherOptions& options_;
  IdleWatch watch_;
  SaverProcess saver_;
  IdleSource* source_ = nullptr;
  // Matches the waiting line that RunIdleWatcher says itself before the loop, so that it is not
  // said twice.
  IdleWatch::State told_ = IdleWatch::State::Waiting;
};

// The first source the session offers; nullptr, having said why, when none.
std::unique_ptr<IdleSource> ChooseSource(const IdleWatcherOptions& options, Watcher& watcher) {
  using Opener =
      std::unique_ptr<IdleSource> (*)(std::chrono::milliseconds, IdleListener&, std::string&);
  const Opener openers[] = {OpenGnomeIdleSource, OpenWaylandIdleSource, OpenX11IdleSource};
  std::vector<std::string> whyNot;
  for (const Opener open : openers) {
    std::string why;
    // A null source leaves its reason in why and the next opener is tried; an Error from an opener
    // is not caught here and ends the search. The reasons are told once the outcome is known: as
    // skipped sources, if verbose, when one opens, and in full when none does.
    if (std::unique_ptr<IdleSource> source = open(options.IdleTime, watcher, why)) {
      for (const std::string& skipped : whyNot) watcher.Say("skipped: " + skipped);
      return source;
    }
    whyNot.push_back(why);
  }
  std::cerr << "lumora: no idle source in this session:";
  for (const std::string& why : whyNot) std::cerr << "\n  " << why;
  std::cerr << "\nlumora --idle needs GNOME (org.gnome.Mutter.IdleMonitor), a Wayland compositor "
               "with ext-idle-notify-v1 or org_kde_kwin_idle, or an X display.\n";
  return nullptr;
}

// Gives poll's time-out for a deadline: -1, a wait without end, for none, and 0 for one that has
// passed. Rounding up matters: 0.4 ms left gives 1, where 0 would make the loop spin until the
// time came. 30 hours left gives 86400000, one day, which fits an int; the next round works out
// the rest anew.
int TimeoutMs(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

// One watch per session: takes the session's lock, or says that another
// watch holds it. False when this watch is not to run.
bool OnlyWatchOfSession(const IdleWatcherOptions& options, SessionLock& lock) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<WatchSession> session = WatchSessionFor(
      std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"), runtime ? runtime : "");
  // No display: no source will do either, and the watch says so.
  if (!session) return true;
  switch (lock.Take(session->LockName)) {
    case SessionLock::Outcome::Taken:
      if (options.Verbose)
        std::cerr << "lumora: the watch of " << session->Display << " holds " << lock.Path()
                  << '\n';
      return true;
    case SessionLock::Outcome::Busy:
      std::cout << "lumora: an idle watch already runs in this session (" << session->Display;
      if (lock.Holder() > 0) std::cout << ", process " << lock.Holder();
      std::cout << "); not starting another." << std::endl;
      return false;
    case SessionLock::Outcome::Failed:
      break;
  }
  std::cerr << "lumora: cannot make sure that one idle watch runs in this session: " << lock.Why()
            << "; watching all the same\n";
  return true;
}

}  // namespace

int RunIdleWatcher(const IdleWatcherOptions& options) {
  SessionLock lock;
  if (!OnlyWatchOfSession(options, lock)) return 0;

  // The signals come through a descriptor the loop polls.
  sigset_t signals;
  sigemptyset(&signals);
  for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&signals, s);
  // Blocked before a source is opened or a saver started: a signalfd yields only signals that are
  // blocked, and an unblocked SIGTERM would end the process at once and leave its saver running.
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) throw Error("cannot block the signals");
  // Non-blocking, so that the loop below can read until it is empty and go on; close-on-exec, so
  // that the saver does not inherit it.
  const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  // A connection that breaks is an error of its write, not the end of the
  // process: the saver is ended first.
  signal(SIGPIPE, SIG_IGN);
  if (signalFd < 0) throw Error(std::string("cannot watch the signals: ") + std::strerror(errno));

  Watcher watcher(options);
  std::unique_ptr<IdleSource> source = ChooseSource(options, watcher);
  if (!source) {
    close(signalFd);
    return 1;
  }
  watcher.SetSource(source.get());
  watcher.Say("idle source: " + source->Name());
  watcher.Say("waiting for " + IdleTimeText(options.IdleTime) + " without input");

  int status = 0;
  while (!watcher.Done()) {
    std::optional<Clock::time_point> deadline = watcher.Deadline();
    // poll skips an entry whose descriptor is -1, so once the source is lost the loop waits for
    // signals and the watch's own deadline alone.
    pollfd fds[2] = {{signalFd, POLLIN, 0}, {-1, 0, 0}};
    try {
      if (source) {
        source->Prepare();
        fds[1] = {source->Fd(), source->PollEvents(), 0};
        if (const std::optional<Clock::time_point> own = source->Deadline())
          deadline = deadline ? std::min(*deadline, *own) : *own;
      }
      // An interrupted wait is no failure: revents stay 0 and the round goes on as after a
      // time-out.
      if (poll(fds, 2, TimeoutMs(deadline)) < 0 && errno != EINTR)
        throw Error(std::string("cannot wait: ") + std::strerror(errno));
      if (source) source->Dispatch(fds[1].revents, Clock::now());
    } catch (const Error& e) {
      // The session is gone: so is the watch, and its saver with it.
      std::cerr << "lumora: " << e.what() << "; the idle watch ends\n";
      // The watcher lets go of the pointer before the source is destroyed, since SaverMayHaveEnded
      // still runs after this and would call Refresh on it.
      watcher.SetSource(nullptr);
      source.reset();
      status = 1;
      watcher.StopRequested("the idle source is gone");
    }
    signalfd_siginfo info;
    while (read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo == SIGCHLD) {
        watcher.SaverMayHaveEnded();
      } else {
        watcher.StopRequested(strsignal(static_cast<int>(info.ssi_signo)));
      }
    }
    // A child's end may have come with no signal left to read.
    watcher.SaverMayHaveEnded();
    // Called in each round, whatever ended the wait, so that a deadline of the watch that has
    // passed takes effect.
    watcher.Tick();
  }
  close(signalFd);
  return status;
}

}  // namespace lumora
