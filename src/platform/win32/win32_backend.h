#pragma once
#include <memory>

#include "components/backend.h"

namespace lumora {

// The native Windows front end: top-level windows and standard controls of
// user32, GDI presentation of the drawing surface, system timers, the common
// colour dialog and message boxes. Windows are made on first need, so a
// preview start, which shows nothing, makes none.
std::unique_ptr<Backend> CreateWin32Backend();

}  // namespace lumora
