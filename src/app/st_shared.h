#pragma once
// Small helpers shared by the source files of the main window.
#include <cstdint>

#include "drawing/canvas.h"

namespace lumora {

// The window's font, which the edit boxes and buttons use too.
TFont WindowFont();

// A timer interval is unsigned: a negative delay becomes a very long one.
std::uint32_t IntervalOf(std::int32_t ms);

}  // namespace lumora
