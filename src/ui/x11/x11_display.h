#pragma once
#include <optional>
#include <string>

namespace lumora {

// Why the X display (the one named, else $DISPLAY) cannot be used, for the
// user; nullopt when it opens.
std::optional<std::string> X11DisplayProblem(const std::optional<std::string>& name);

}  // namespace lumora
