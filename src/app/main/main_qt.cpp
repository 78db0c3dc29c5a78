#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "settings/reg_file_backend.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  // Taken before Qt sees argv: the program reads its own switches only.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    const std::unique_ptr<lumora::Backend> backend = lumora::CreateQtBackend(argc, argv);
    // The settings of the current user, in a registry export file under
    // $XDG_CONFIG_HOME.
    lumora::RegFileBackend registry(lumora::DefaultSettingsPath());
    return lumora::RunProgram(*backend, registry, args);
  } catch (const std::exception& e) {
    std::cerr << "lumora: " << e.what() << '\n';
    return 1;
  }
}
