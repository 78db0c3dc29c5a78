#pragma once
// lumora --idle and --idle-autostart, as lumora carries them out: the watch
// runs in lumora-idle, a small program of its own (no drawing code, no
// toolkit: only the session's D-Bus, Wayland and X libraries), which runs
// lumora /s each time the session is idle.
#include <iosfwd>
#include <string>

#include "app/command_line.h"

namespace lumora {

// Replaces this process with lumora-idle (`lumora-idle --watch-for LUMORA
// MILLISECONDS [--verbose]`), to run this lumora as its saver.
// Returns only when it cannot be started, having said why.
void ExecIdleWatcher(const char* programName, const CommandLine& line);

// --idle-autostart: writes the autostart entry for this lumora, or removes
// it for "off"; says what it did on out. Throws Error when it cannot.
int SetIdleAutostart(const CommandLine& line, std::ostream& out);

}  // namespace lumora
