#pragma once
#include <cstdint>

#include "drawing/raster.h"

namespace lumora {

// The program's icon: a seven-pointed star on black, size x size pixels.
Raster DrawStarIcon(std::int32_t size);

}  // namespace lumora
