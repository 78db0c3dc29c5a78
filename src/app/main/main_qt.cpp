#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  // Taken before Qt sees argv: the program reads its own switches only.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    const std::unique_ptr<lumora::Backend> backend = lumora::CreateQtBackend(argc, argv);
    return lumora::RunProgram(*backend, args);
  } catch (const std::exception& e) {
    std::cerr << "lumora: " << e.what() << '\n';
    return 1;
  }
}
