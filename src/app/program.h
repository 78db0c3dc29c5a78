#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace lumora {

class Backend;
class RegistryBackend;
class TApplication;

// True for a first argument whose second character is P or p (/p, -P).
bool IsPreviewSwitch(const std::string& firstArgument);

// How a run differs from one started by the screen-saver control alone.
struct RunOptions {
  // Settings from the command line, for this run only.
  SettingsOverrides Overrides;
  // The run draws into a window a screen-saver host owns.
  bool InHostWindow = false;
};

// The program up to its message loop: the application object and, unless the
// first argument asks for a preview, the main window (whose creation handler
// loads the settings from registry and starts the drawing) and the help window.
// A run in a host's window or with overrides never writes the settings.
std::unique_ptr<TApplication> CreateProgram(Backend& backend, RegistryBackend& registry,
                                            const std::vector<std::string>& args,
                                            const RunOptions& options = {});

// CreateProgram, then the message loop until the main window closes or the
// program is terminated. Returns the exit status.
int RunProgram(Backend& backend, RegistryBackend& registry, const std::vector<std::string>& args,
               const RunOptions& options = {});

}  // namespace lumora
