#pragma once
// A Wayland compositor's idle notifications: ext-idle-notify-v1 (KDE Plasma
// 5.27 and later, sway 1.9 and later, Hyprland, labwc, COSMIC), whose
// notification honours the compositor's idle inhibitors, or else the older
// org_kde_kwin_idle (older KDE and sway). Through libwayland-client, with
// the protocols' code made by wayland-scanner from their XML.
#include <chrono>
#include <memory>
#include <string>

#include "platform/idle/idle_source.h"

namespace lumora {

// The source, when $WAYLAND_DISPLAY (or $WAYLAND_SOCKET) names a compositor
// that offers either protocol and a seat; otherwise nullptr, with whyNot
// said.
std::unique_ptr<IdleSource> OpenWaylandIdleSource(std::chrono::milliseconds idleTime,
                                                  IdleListener& listener, std::string& whyNot);

}  // namespace lumora
