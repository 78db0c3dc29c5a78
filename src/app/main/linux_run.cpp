#include "app/main/linux_run.h"

#include <exception>
#include <iostream>

#include "app/command_line.h"
#include "app/program.h"
#include "app/stored_settings.h"
#include "components/backend.h"
#include "drawing/freetype/freetype_font_engine.h"
#include "platform/posix/stop_signals.h"
#include "settings/read_only_reg_file.h"
#include "settings/reg_file_backend.h"

namespace lumora {

namespace {

using MakeBackend = std::function<std::unique_ptr<Backend>(const StopSignals& stops)>;

// The program on the backend makeBackend gives, with registry as the store.
int RunOn(const MakeBackend& makeBackend, const StopSignals& stops, RegistryBackend& registry,
          const CommandLine& line, bool inHostWindow) {
  const std::unique_ptr<Backend> backend = makeBackend(stops);
  // Every window draws text: the font lookup is readied on a second thread
  // while the start-up runs.
  StartLoadingFontConfiguration();
  return RunProgram(*backend, registry, line, inHostWindow);
}

// line with the user's settings of snapshot where it gives none itself.
// What cannot be read takes its default, said in one line.
CommandLine WithStoredSettings(const CommandLine& line, ReadOnlyRegFile& snapshot) {
  const StoredSettings stored = ReadStoredSettings(snapshot);
  if (snapshot.Problem()) {
    std::cerr << "lumora: " << *snapshot.Problem() << ": running on the default settings\n";
  } else if (const std::string note = StoredSettingsNote(stored, snapshot.path()); !note.empty()) {
    std::cerr << "lumora: " << note << '\n';
  }
  CommandLine withStored = line;
  withStored.Overrides.FillFrom(stored.Values);
  return withStored;
}

}  // namespace

int RunWithUserSettings(const CommandLine& line, bool inHostWindow,
                        const MakeBackend& makeBackend) {
  // From the start, a host may end the hack while it is still starting; and
  // until the store has closed, so that a second signal cannot cut its last
  // write short.
  const StopSignals stops;
  if (inHostWindow && line.StoredSettings) {
    // A host without a settings window of its own: the user's settings as
    // they are now, for this run only. Only read: no lock, no box, nothing
    // written.
    ReadOnlyRegFile snapshot(DefaultSettingsPath());
    return RunOn(makeBackend, stops, snapshot, WithStoredSettings(line, snapshot), true);
  }
  // Opened only when the program loads it: a run in a host's window does not.
  // Its writes go to disk on a thread of their own: no key waits behind the
  // disk or another program's lock. It closes last, after the window and
  // the backend: its close writes what is still on its way, waiting at most
  // a quarter of a second for it.
  RegFileOptions options;
  options.background = true;
  RegFileBackend registry(DefaultSettingsPath(), std::cerr, options);
  return RunOn(makeBackend, stops, registry, line, inHostWindow);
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
