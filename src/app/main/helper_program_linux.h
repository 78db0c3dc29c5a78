#pragma once
// Where lumora finds the programs it hands runs to (lumora-config,
// lumora-idle): beside its own executable (a build tree), else where an
// installation keeps them (../libexec/lumora/ from bin/), both from the
// resolved executable so that no search path chooses the program.
#include <string>
#include <system_error>

namespace lumora {

// This executable, resolved (/proc/self/exe); empty, with error set, when it
// cannot be found.
std::string ThisProgram(std::error_code& error);

// The helper program name; empty, with error set, when this executable
// cannot be found. The path need not exist.
std::string HelperProgram(const char* name, std::error_code& error);

}  // namespace lumora
