#pragma once
// lumora-config, the configuration window's program, as lumora starts it:
// for /c in lumora's place, and for a full-screen run whose settings fail to
// load as a child that must show the user a window, or lumora takes the run
// back.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace lumora {

// Replaces this process with lumora-config, with args as its arguments.
// Returns only when it cannot be started, having said why.
void ExecConfigurationProgram(const char* programName, const std::vector<std::string>& args);

// Runs lumora-config with args as a child on lumora's own display (DISPLAY
// set to it), with the platform that display needs (QT_QPA_PLATFORM=xcb),
// whatever the environment says, and watches the display for a window of
// it. Once one shows, waits for the child and returns its exit status. A
// stop signal lumora gets meanwhile (SIGTERM, SIGINT, SIGHUP) is passed on
// to the child, woken should it be stopped, and ends the run: a child that
// has not ended 2 s later is killed, and the status is then 128 + the
// signal. nullopt when the run is lumora's again, said on standard error:
// the child could not be started, ended without a window, or showed none
// within wait (it is then ended).
std::optional<int> RunConfigurationProgram(const char* programName,
                                           const std::vector<std::string>& args,
                                           ::_XDisplay* display, std::chrono::milliseconds wait);

}  // namespace lumora
