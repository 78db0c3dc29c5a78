#pragma once
#include <cstdint>

#include "drawing/argb_image.h"

namespace lumora {

constexpr std::int32_t kMaxIconSize = 256;

// The program's icon, size x size pixels (1 to kMaxIconSize; Error
// otherwise): a lime star with a dark green edge on a transparent
// background, smoothed. From 24 pixels up it is the seven-pointed star of a
// first start; below, a five-pointed one of thicker strokes.
ArgbImage DrawStarIcon(std::int32_t size);

}  // namespace lumora
