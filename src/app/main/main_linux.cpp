// lumora: every run but the configuration window, with no toolkit (the
// full-screen and the hack runs draw with plain Xlib), so that it starts as
// fast as a plain X program. /c is handed on to lumora-config, the Qt program,
// and so is a full-screen run whose settings fail to load: its window then
// shows as designed, with the options panel, which only lumora-config draws.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/config_handoff.h"
#include "app/load_check.h"
#include "app/main/add_to_xscreensaver.h"
#include "app/main/config_program_linux.h"
#include "app/main/idle_program_linux.h"
#include "app/main/linux_run.h"
#include "platform/posix/posix_platform.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_display.h"
#include "settings/reg_file_backend.h"

namespace {

// How long the configuration window has to show a window after a failed
// load before lumora takes the run back.
constexpr std::chrono::seconds kHandOverWait{8};

// Whether the user's settings would stop the main window's load. The look
// prints nothing: the run that follows reads the file again and reports.
bool UserSettingsLoadFail() {
  std::ostream quiet(nullptr);
  lumora::RegFileBackend registry(lumora::DefaultSettingsPath(), quiet);
  return lumora::SettingsLoadFails(registry);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any other thread exists.
  lumora::posix::UseUserLocale();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* programName = argc > 0 ? argv[0] : "lumora";
  return lumora::ReportingErrors([&] {
    const lumora::CommandLine line = lumora::ParseCommandLine(args);
    const std::string ignored = lumora::IgnoredArgumentsWarning(line);
    if (!ignored.empty()) std::cerr << "lumora: " << ignored << '\n';
    switch (line.Mode) {
      case lumora::RunMode::Help:
        std::cout << lumora::UsageText(lumora::DefaultSettingsPath());
        return 0;
      case lumora::RunMode::Version:
        std::cout << lumora::VersionText();
        return 0;
      case lumora::RunMode::AddToXScreenSaver:
        return lumora::AddToXScreenSaver(std::cout);
      case lumora::RunMode::RemoveFromXScreenSaver:
        return lumora::RemoveFromXScreenSaver(std::cout);
      case lumora::RunMode::Idle:
        lumora::ExecIdleWatcher(programName, line);
        return 1;
      case lumora::RunMode::IdleAutostart:
        return lumora::SetIdleAutostart(line, std::cout);
      case lumora::RunMode::Preview:
        // A preview creates no window, so the run ends before it starts.
        return 0;
      case lumora::RunMode::Configure:
        // lumora-config checks the display Qt will use.
        lumora::ExecConfigurationProgram(programName, args);
        return 1;
      default:
        break;
    }
    const std::optional<lumora::HostWindow> host =
        lumora::HostWindowOf(line, std::getenv("XSCREENSAVER_WINDOW"));

    const std::optional<std::string> display =
        line.Display ? line.Display : lumora::DisplayArgument(args);
    lumora::X11DisplayOpening opening = lumora::OpenX11Display(display);
    if (opening.Problem) {
      std::cerr << "lumora: " << *opening.Problem << ".\n"
                << (host ? "lumora" : "lumora /s")
                << " needs an X display; start it inside an X session, or through "
                   "XScreenSaver.\n";
      return 1;
    }

    if (!host && UserSettingsLoadFail()) {
      std::vector<std::string> handed{lumora::kAfterFailedLoad};
      handed.insert(handed.end(), args.begin(), args.end());
      if (const std::optional<int> status = lumora::RunConfigurationProgram(
              programName, handed, opening.Connection.Get(), kHandOverWait)) {
        return *status;
      }
      // Without it, the run goes on here: the error shows all the same.
    }
    return lumora::RunWithUserSettings(
        line, host.has_value(), [&](const lumora::StopSignals& stops) {
          if (host) {
            return lumora::CreateX11HostBackend(std::move(opening.Connection), host->Root, host->Id,
                                                stops);
          }
          return lumora::CreateX11ScreenBackend(std::move(opening.Connection), stops);
        });
  });
}
