// lumora: every run but the configuration window, with no toolkit (the
// full-screen and the hack runs draw with plain Xlib), so that it starts as
// fast as a plain X program. /c is handed on to lumora-config, the Qt program,
// and so is a full-screen run whose settings fail to load: its window then
// shows as designed, with the options panel, which only lumora-config draws.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/config_handoff.h"
#include "app/load_check.h"
#include "app/main/add_to_xscreensaver.h"
#include "app/main/linux_run.h"
#include "settings/reg_file_backend.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_display.h"

namespace {

void CannotStartConfiguration(const std::string& path, int error) {
  std::cerr << "lumora: cannot start the configuration window: " << path << ": "
            << std::strerror(error) << '\n';
}

// Replaces this process with the configuration window's program, with args
// as its arguments. It is looked for beside this executable (a build tree),
// else where an installation keeps it (../libexec/lumora/ from bin/), both
// from the resolved executable so that no search path chooses the program.
// Returns only when it cannot be started, having said why.
void ExecConfigurationProgram(const char* programName, const std::vector<std::string>& args) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return CannotStartConfiguration("/proc/self/exe", error.value());
  const std::filesystem::path directory = self.parent_path();
  std::string path = (directory / "lumora-config").string();
  if (access(path.c_str(), F_OK) != 0)
    path = (directory / ".." / "libexec" / "lumora" / "lumora-config").string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(programName));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  CannotStartConfiguration(path, errno);
}

// Whether the user's settings would stop the main window's load. The look
// prints nothing: the run that follows reads the file again and reports.
bool UserSettingsLoadFail() {
  std::ostream quiet(nullptr);
  lumora::RegFileBackend registry(lumora::DefaultSettingsPath(), quiet);
  return lumora::SettingsLoadFails(registry);
}

}  // namespace

int main(int argc, char** argv) {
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
      case lumora::RunMode::Preview:
        // A preview creates no window, so the run ends before it starts.
        return 0;
      case lumora::RunMode::Configure:
        // lumora-config checks the display Qt will use.
        ExecConfigurationProgram(programName, args);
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
      // The Qt program opens a connection of its own.
      opening.Connection.Close();
      std::vector<std::string> handed{lumora::kAfterFailedLoad};
      handed.insert(handed.end(), args.begin(), args.end());
      ExecConfigurationProgram(programName, handed);
      // Without it, the run goes on here: the error shows all the same.
      opening = lumora::OpenX11Display(display);
      if (opening.Problem) {
        std::cerr << "lumora: " << *opening.Problem << ".\n";
        return 1;
      }
    }
    return lumora::RunWithUserSettings(line, host.has_value(), [&] {
      if (host)
        return lumora::CreateX11HostBackend(std::move(opening.Connection), host->Root, host->Id);
      return lumora::CreateX11ScreenBackend(std::move(opening.Connection));
    });
  });
}
