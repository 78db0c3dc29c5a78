#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/raster.h"

namespace lumora {

// An icon file (.ico) holding the pictures as 32-bit images, every pixel
// opaque, in the given order. The Windows resources take the star icon from
// such a file.
std::string EncodeIcoFile(const std::vector<const Raster*>& pictures);

}  // namespace lumora
