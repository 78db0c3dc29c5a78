// lumora-config: Lumora's window with its options panel, on Qt. lumora hands
// it (by exec, so that the screen saver itself loads no toolkit) the
// configuration run, /c, and a full-screen run whose settings fail to load,
// which then shows the designed window with its panel. It runs nothing else.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/config_handoff.h"
#include "app/main/linux_run.h"
#include "platform/posix/posix_platform.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_platform_check.h"

int main(int argc, char** argv) {
  // Before any other thread exists.
  lumora::posix::UseUserLocale();
  // Taken before Qt sees argv: the program reads its own switches only.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return lumora::ReportingErrors([&] {
    const std::optional<std::vector<std::string>> run = lumora::HandedOnArguments(args);
    if (!run) {
      std::cerr << "lumora-config: " << lumora::HandOnRefusal() << ".\n";
      return 1;
    }
    // Qt aborts when it finds no display it can use; say why instead.
    if (const std::optional<std::string> problem = lumora::PrepareQtPlatform(args)) {
      std::cerr << "lumora: " << *problem
                << ".\nLumora's configuration window needs an X or Wayland display; start it "
                   "inside a desktop session.\n";
      return 1;
    }
    const lumora::CommandLine line = lumora::ParseCommandLine(*run);
    return lumora::RunWithUserSettings(line, false, [&](const lumora::StopSignals& stops) {
      std::unique_ptr<lumora::Backend> backend = lumora::CreateQtBackend(argc, argv, &stops);
      // Qt starts here, before the program's own threads (the font lookup,
      // the settings writer): it sets the locale as it starts, and setlocale
      // is unsafe while another thread is inside the C library.
      backend->ScreenSize();
      return backend;
    });
  });
}
