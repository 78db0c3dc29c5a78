#pragma once
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class Backend;
class RegistryBackend;
class TApplication;

// True for a first argument whose second character is P or p (/p, -P).
bool IsPreviewSwitch(const std::string& firstArgument);

// The program up to its message loop: the application object and, unless the
// first argument asks for a preview, the main window (whose creation handler
// loads the settings from registry and starts the drawing) and the help window.
std::unique_ptr<TApplication> CreateProgram(Backend& backend, RegistryBackend& registry,
                                            const std::vector<std::string>& args);

// CreateProgram, then the message loop until the main window closes or the
// program is terminated. Returns the exit status.
int RunProgram(Backend& backend, RegistryBackend& registry,
               const std::vector<std::string>& args);

}  // namespace lumora
