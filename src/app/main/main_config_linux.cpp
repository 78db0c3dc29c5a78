// lumora-config: the configuration window, on Qt. lumora starts it (by exec,
// with its own arguments) for /c, so that the screen saver itself loads no
// toolkit.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main/linux_run.h"
#include "platform/qt/qt_backend.h"

int main(int argc, char** argv) {
  // Taken before Qt sees argv: the program reads its own switches only.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return lumora::ReportingErrors([&] {
    const lumora::CommandLine line = lumora::ParseCommandLine(args);
    return lumora::RunWithUserSettings(line, false,
                                       [&] { return lumora::CreateQtBackend(argc, argv); });
  });
}
