#pragma once
// lumora --idle: picks the session's idle source once, then runs the screen
// saver each time the session has been idle for the idle time (IdleWatch
// decides), until SIGTERM, SIGINT or SIGHUP, which end a running saver too.
#include <chrono>
#include <string>

namespace lumora {

struct IdleWatcherOptions {
  std::string Saver;  // the lumora to run as `Saver /s`
  std::chrono::milliseconds IdleTime{0};
  bool Verbose = false;  // name the source and tell what happens, on standard error
};

// The sources, in the order they are tried: GNOME's idle monitor on the
// session bus, the Wayland compositor's ext-idle-notify-v1 or
// org_kde_kwin_idle, X's MIT-SCREEN-SAVER. One watch runs per session (see
// watch_session.h): a second says so on standard output and ends at once.
// Returns the exit status: 0 after a stop signal or when another watch of
// the session runs, 1 when no source is offered or the one chosen is lost.
int RunIdleWatcher(const IdleWatcherOptions& options);

}  // namespace lumora
