#pragma once
// What both Linux programs (lumora and the configuration window's
// lumora-config) do alike once the front end is chosen.
#include <functional>
#include <memory>

namespace lumora {

class Backend;
class StopSignals;
struct CommandLine;

// The program of line on the backend makeBackend gives, with the settings
// of the current user (a registry export file under $XDG_CONFIG_HOME).
// SIGTERM, SIGINT and SIGHUP end the run as Escape does, through the
// backend's event loop (makeBackend is given them), and the settings still
// on their way get the store's last write before the program ends. Returns
// the exit status.
int RunWithUserSettings(
    const CommandLine& line, bool inHostWindow,
    const std::function<std::unique_ptr<Backend>(const StopSignals& stops)>& makeBackend);

// run(), with an exception it throws reported as "lumora: <what>" and status 1.
int ReportingErrors(const std::function<int()>& run);

}  // namespace lumora
