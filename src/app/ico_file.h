#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/argb_image.h"

namespace lumora {

// An icon file (.ico) holding the pictures as 32-bit images with their
// transparency, in the given order. The Windows resources take the star icon
// from such a file.
std::string EncodeIcoFile(const std::vector<const ArgbImage*>& pictures);

}  // namespace lumora
