#include "app/program.h"

#include <cctype>

#include "app/h.h"
#include "app/st.h"
#include "components/application.h"

namespace lumora {

bool IsPreviewSwitch(const std::string& firstArgument) {
  return firstArgument.size() > 1 &&
         std::toupper(static_cast<unsigned char>(firstArgument[1])) == 'P';
}

std::unique_ptr<TApplication> CreateProgram(Backend& backend, RegistryBackend& registry,
                                            const std::vector<std::string>& args,
                                            const RunOptions& options) {
  auto app = std::make_unique<TApplication>(backend);
  app->Arguments = args;
  app->Initialize();
  // A preview start creates no window: the message loop then returns at once.
  if (IsPreviewSwitch(app->ParamStr(1))) return app;
  app->Title = "Quillaris";
  // Settings given for one run, or a run the host owns, must leave the store
  // as it was.
  const bool saveSettings = !options.InHostWindow && options.Overrides.Empty();
  auto* form = new TForm1(app.get(), registry, options.Overrides, saveSettings);  // FormCreate
  new THelpForm(app.get());                     // loads the readme
  app->Icon = form->Icon;
  // The settings the start-up wrote go to the store in one piece.
  app->Flush();
  return app;
}

int RunProgram(Backend& backend, RegistryBackend& registry, const std::vector<std::string>& args,
               const RunOptions& options) {
  std::unique_ptr<TApplication> app = CreateProgram(backend, registry, args, options);
  app->Run();
  app->Flush();
  return 0;
}

}  // namespace lumora
