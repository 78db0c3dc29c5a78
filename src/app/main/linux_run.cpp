#include "app/main/linux_run.h"

#include <exception>
#include <iostream>

#include "app/command_line.h"
#include "app/program.h"
#include "components/backend.h"
#include "drawing/freetype/freetype_font_engine.h"
#include "platform/posix/stop_signals.h"
#include "settings/reg_file_backend.h"

namespace lumora {

int RunWithUserSettings(
    const CommandLine& line, bool inHostWindow,
    const std::function<std::unique_ptr<Backend>(const StopSignals& stops)>& makeBackend) {
  // From the start, a host may end the hack while it is still starting; and
  // until the store has closed, so that a second signal cannot cut its last
  // write short.
  const StopSignals stops;
  // Opened only when the program loads it: a run in a host's window does not.
  // Its writes go to disk on a thread of their own: no key waits behind the
  // disk or another program's lock. It closes last, after the window and
  // the backend: its close writes what is still on its way, waiting at most
  // a quarter of a second for it.
  RegFileOptions options;
  options.background = true;
  RegFileBackend registry(DefaultSettingsPath(), std::cerr, options);
  const std::unique_ptr<Backend> backend = makeBackend(stops);
  // Every window draws text: the font lookup is readied on a second thread
  // while the start-up runs.
  StartLoadingFontConfiguration();
  return RunProgram(*backend, registry, line, inHostWindow);
}

int ReportingErrors(const std::function<int()>& run) {
  try {
    return run();
  } catch (const std::exception& e) {
    std::cerr << "lumora: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace lumora
