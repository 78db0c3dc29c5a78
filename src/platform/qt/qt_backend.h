#pragma once
#include <memory>

#include "components/backend.h"

namespace lumora {

// The Qt Widgets front end. The QApplication behind it is made on first need
// (a window, a timer, a dialog or the message loop), so a run that shows
// nothing needs no display. argc and argv must outlive the backend.
std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv);

}  // namespace lumora
