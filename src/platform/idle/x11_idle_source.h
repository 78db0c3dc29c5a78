#pragma once
// An X session's idle time, from the MIT-SCREEN-SAVER extension, read when
// the idle time would be reached and every second while the session is idle
// (IdleTimePoller). An application's XScreenSaverSuspend holds the saver
// off: the extension's reply does not show it, so the suspensions are found
// as the server keeps them, a resource of type "SaverSuspend" of the
// suspending client, through the X-Resource extension.
#include <chrono>
#include <memory>
#include <string>

#include "platform/idle/idle_source.h"

namespace lumora {

// The source, when $DISPLAY opens and has MIT-SCREEN-SAVER; otherwise
// nullptr, with whyNot said.
std::unique_ptr<IdleSource> OpenX11IdleSource(std::chrono::milliseconds idleTime,
                                              IdleListener& listener, std::string& whyNot);

}  // namespace lumora
