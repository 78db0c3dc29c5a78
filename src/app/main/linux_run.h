#pragma once
// What both Linux programs (lumora and the configuration window's
// lumora-config) do alike once the front end is chosen.
#include <functional>
#include <memory>

namespace lumora {

class Backend;
struct CommandLine;

// The program of line on the backend makeBackend gives, with the settings
// of the current user (a registry export file under $XDG_CONFIG_HOME).
// Returns the exit status.
int RunWithUserSettings(const CommandLine& line, bool inHostWindow,
                        const std::function<std::unique_ptr<Backend>()>& makeBackend);

// run(), with an exception it throws reported as "lumora: <what>" and status 1.
int ReportingErrors(const std::function<int()>& run);

}  // namespace lumora
