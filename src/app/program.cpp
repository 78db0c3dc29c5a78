#include "app/program.h"

#include <chrono>

#include "app/h.h"
#include "app/st.h"
#include "components/application.h"

namespace lumora {

std::unique_ptr<TApplication> CreateProgram(Backend& backend, RegistryBackend& registry,
                                            const CommandLine& line, bool inHostWindow) {
  auto app = std::make_unique<TApplication>(backend);
  app->Initialize();
  // A preview start creates no window: the message loop then returns at once.
  if (line.Mode == RunMode::Preview) return app;
  app->Title = "Quillaris";
  SettingsUse use = SettingsUse::LoadAndSave;
  if (inHostWindow) {
    // What the host's settings dialog shows is what runs.
    use = SettingsUse::DefaultsOnly;
  } else if (!line.Overrides.Empty()) {
    // Settings given for one run must leave the store as it was.
    use = SettingsUse::LoadOnly;
  }
  TForm1& form = app->Make<TForm1>(registry, line.Mode, line.Overrides, use);  // FormCreate
  app->Make<THelpForm>();                                                      // loads the readme
  app->Icon = form.Icon;
  // The settings the start-up wrote go to the store in one piece, and a
  // refusal shows before the window (a wait for another program's lock is
  // not waited for).
  app->Settle(std::chrono::seconds(1));
  return app;
}

int RunProgram(Backend& backend, RegistryBackend& registry, const CommandLine& line,
               bool inHostWindow) {
  std::unique_ptr<TApplication> app = CreateProgram(backend, registry, line, inHostWindow);
  app->Run();
  app->Flush();
  return 0;
}

}  // namespace lumora
