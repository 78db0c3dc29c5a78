#pragma once
#include <memory>

#include "app/command_line.h"

namespace lumora {

class Backend;
class RegistryBackend;
class TApplication;

// The program up to its message loop: the application object and, unless the
// command line asks for a preview, the main window (whose creation handler
// loads the settings from registry and starts the drawing) and the help window.
// A run with settings on its command line never writes the settings; a run
// in a host's window neither reads nor writes them: it starts from the
// built-in defaults and its options alone.
std::unique_ptr<TApplication> CreateProgram(Backend& backend, RegistryBackend& registry,
                                            const CommandLine& line, bool inHostWindow = false);

// CreateProgram, then the message loop until the main window closes or the
// program is terminated. Returns the exit status.
int RunProgram(Backend& backend, RegistryBackend& registry, const CommandLine& line,
               bool inHostWindow = false);

}  // namespace lumora
