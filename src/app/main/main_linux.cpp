#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "drawing/freetype/freetype_font_engine.h"
#include "settings/reg_file_backend.h"
#include "ui/qt/qt_backend.h"
#include "ui/x11/x11_display.h"
#include "ui/x11/x11_host_backend.h"
#include "ui/x11/x11_screen_backend.h"

namespace {

// The configuration window and the preview run on Qt; the full-screen run,
// which must start fast and cost little for hours, draws with plain Xlib.
bool RunsOnQt(lumora::RunMode mode) {
  return mode == lumora::RunMode::Configure || mode == lumora::RunMode::Preview;
}

// Qt uses the X display unless it is told to use another platform
// (QT_QPA_PLATFORM=offscreen, wayland, ...) or runs in a Wayland session.
bool QtUsesX11Display() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return std::string(platform).rfind("xcb", 0) == 0;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || !(wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  // Taken before Qt sees argv: the program reads its own switches only.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    const lumora::CommandLine line = lumora::ParseCommandLine(args);
    switch (line.Mode) {
      case lumora::RunMode::Help:
        std::cout << lumora::UsageText(lumora::DefaultSettingsPath());
        return 0;
      case lumora::RunMode::Version:
        std::cout << lumora::VersionText();
        return 0;
      default:
        break;
    }
    const std::optional<lumora::HostWindow> host =
        lumora::HostWindowOf(line, std::getenv("XSCREENSAVER_WINDOW"));

    // Without a display the toolkit would abort; say so before it starts.
    const std::optional<std::string> display =
        line.Display ? line.Display : lumora::DisplayArgument(args);
    if (line.Mode != lumora::RunMode::Preview && (!RunsOnQt(line.Mode) || QtUsesX11Display())) {
      if (const auto problem = lumora::X11DisplayProblem(display)) {
        std::cerr << "lumora: " << *problem
                  << ".\nLumora needs an X display. Without one, scripts/run.sh --virtual in the "
                     "source tree runs it on a virtual X server (Xvfb).\n";
        return 1;
      }
    }

    // The settings of the current user, in a registry export file under
    // $XDG_CONFIG_HOME.
    lumora::RegFileBackend registry(lumora::DefaultSettingsPath());
    lumora::RunOptions options;
    options.Overrides = line.Overrides;
    std::unique_ptr<lumora::Backend> backend;
    if (host) {
      options.InHostWindow = true;
      backend = lumora::CreateX11HostBackend(line.Display, host->Root, host->Id);
    } else if (!RunsOnQt(line.Mode)) {
      backend = lumora::CreateX11ScreenBackend(display);
    } else {
      backend = lumora::CreateQtBackend(argc, argv);
    }
    // Every window draws text: the font lookup is readied on a second thread
    // while the start-up runs.
    if (line.Mode != lumora::RunMode::Preview) lumora::StartLoadingFontConfiguration();
    return lumora::RunProgram(*backend, registry, args, options);
  } catch (const std::exception& e) {
    std::cerr << "lumora: " << e.what() << '\n';
    return 1;
  }
}
