#pragma once
#include <string>
#include <vector>

namespace lumora {

class Backend;

// The program entry over any backend: decides the run mode from the first
// argument, creates the windows and runs the message loop. Returns the exit
// status.
int RunProgram(Backend& backend, const std::vector<std::string>& args);

}  // namespace lumora
