#pragma once
// What the Linux screen saver (lumora, on plain Xlib) hands on to the
// configuration window's program (lumora-config, on Qt), by exec: the
// configuration run (/c), and a full-screen run whose settings fail to load,
// whose window then shows in its designed layout with the panel, which only
// lumora-config can draw. lumora-config runs nothing else.
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The first argument of a full-screen run handed on after a failed load; the
// run's own arguments follow.
constexpr const char* kAfterFailedLoad = "--after-failed-load";

// The arguments lumora-config runs the program with, for the arguments
// lumora handed it: a configuration run's as they are, and after
// kAfterFailedLoad a full-screen run's in a window of its own. nullopt for
// anything else (another mode, a host's window, a command line lumora would
// have refused).
std::optional<std::vector<std::string>> HandedOnArguments(const std::vector<std::string>& args);

// What lumora-config says when it refuses its arguments.
std::string HandOnRefusal();

}  // namespace lumora
