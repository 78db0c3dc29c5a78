// lumora: every run but the configuration window, with no toolkit (the
// full-screen and the hack runs draw with plain Xlib), so that it starts as
// fast as a plain X program. /c is handed on to lumora-config, the Qt program.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/main/add_to_xscreensaver.h"
#include "app/main/linux_run.h"
#include "settings/reg_file_backend.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_backend.h"
#include "platform/x11/x11_screen_backend.h"

namespace {

// Qt uses the X display unless it is told to use another platform
// (QT_QPA_PLATFORM=offscreen, wayland, ...) or runs in a Wayland session.
bool QtUsesX11Display() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return std::string(platform).rfind("xcb", 0) == 0;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || !(wayland && *wayland);
}

int CannotStartConfiguration(const std::string& path, int error) {
  std::cerr << "lumora: cannot start the configuration window: " << path << ": "
            << std::strerror(error) << '\n';
  return 1;
}

// Replaces this process with the configuration window's program, with the
// same arguments. It is looked for beside this executable (a build tree),
// else where an installation keeps it (../libexec/lumora/ from bin/), both
// from the resolved executable so that no search path chooses the program.
// Returns only when it cannot be started.
int ExecConfigurationProgram(char** argv) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return CannotStartConfiguration("/proc/self/exe", error.value());
  const std::filesystem::path directory = self.parent_path();
  std::string path = (directory / "lumora-config").string();
  if (access(path.c_str(), F_OK) != 0)
    path = (directory / ".." / "libexec" / "lumora" / "lumora-config").string();
  execv(path.c_str(), argv);
  return CannotStartConfiguration(path, errno);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return lumora::ReportingErrors([&] {
    const lumora::CommandLine line = lumora::ParseCommandLine(args);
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
      default:
        break;
    }
    const std::optional<lumora::HostWindow> host =
        lumora::HostWindowOf(line, std::getenv("XSCREENSAVER_WINDOW"));

    // Without a display the toolkit would abort; say so before it starts.
    const std::optional<std::string> display =
        line.Display ? line.Display : lumora::DisplayArgument(args);
    const bool configure = line.Mode == lumora::RunMode::Configure;
    lumora::X11DisplayOpening opening;
    if (!configure || QtUsesX11Display()) {
      opening = lumora::OpenX11Display(display);
      if (opening.Problem) {
        std::cerr << "lumora: " << *opening.Problem
                  << ".\nLumora needs an X display. Without one, scripts/run.sh --virtual in the "
                     "source tree runs it on a virtual X server (Xvfb).\n";
        return 1;
      }
    }

    if (configure) {
      // Qt opens a connection of its own.
      opening.Connection.Close();
      return ExecConfigurationProgram(argv);
    }
    return lumora::RunWithUserSettings(line, args, host.has_value(), [&] {
      if (host)
        return lumora::CreateX11HostBackend(std::move(opening.Connection), host->Root, host->Id);
      return lumora::CreateX11ScreenBackend(std::move(opening.Connection));
    });
  });
}
