#pragma once
// GNOME's idle time, on the session bus: Mutter's org.gnome.Mutter.IdleMonitor
// (an idle watch of the idle time, then a user-active watch), and
// org.gnome.SessionManager's inhibitors of idleness (IsInhibited with the
// idle flag, asked again whenever an inhibitor comes or goes). Through
// sd-bus.
#include <chrono>
#include <memory>
#include <string>

#include "platform/idle/idle_source.h"

namespace lumora {

// The source, when the session bus has org.gnome.Mutter.IdleMonitor;
// otherwise nullptr, with whyNot said. Throws Error when the monitor refuses
// the watch.
std::unique_ptr<IdleSource> OpenGnomeIdleSource(std::chrono::milliseconds idleTime,
                                                IdleListener& listener, std::string& whyNot);

}  // namespace lumora
