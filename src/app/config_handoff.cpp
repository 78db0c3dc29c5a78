/*
 * Accepts or refuses an argument list by removing an optional leading marker, parsing the rest as
 * lumora does and comparing the resulting mode with the expected one.
 */
#include "app/config_handoff.h"

#include "app/command_line.h"

namespace lumora {

std::optional<std::vector<std::string>> HandedOnArguments(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const bool afterFailedLoad = args[0] == kAfterFailedLoad;
  // The marker alone leaves an empty run, which parses as full screen and is returned as an empty
  // vector, not nullopt.
  std::vector<std::string> run(args.begin() + (afterFailedLoad ? 1 : 0), args.end());
  CommandLine line;
  try {
    line = ParseCommandLine(run);
  } catch (const CommandLineError&) {
    return std::nullopt;
  }
  const RunMode wanted = afterFailedLoad ? RunMode::FullScreen : RunMode::Configure;
  if (line.Mode != wanted || line.Root || line.WindowId) return std::nullopt;
  return run;
}

std::string HandOnRefusal() {
  return "this program opens Lumora's configuration window only (lumora /c, or lumora-config "
         "/c); the screen saver is lumora /s";
}

}  // namespace lumora
