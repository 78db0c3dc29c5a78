#pragma once
#include <cstdint>

#include "base/geometry.h"

namespace lumora {

// Windows and their controls are designed at 96 pixels per inch, a desktop
// at 100 %. A window shown at another density takes every designed position,
// size and font height times pixelsPerInch / 96, to the nearest pixel
// (halves away from zero), as the platform the design builds on scales its
// forms. Pictures are not scaled: a drawing area has the device pixels its
// scaled bounds give it.
constexpr std::int32_t kDesignPixelsPerInch = 96;

// value * pixelsPerInch / 96, rounded; kept within 32 bits.
std::int32_t ScaleDesignValue(std::int32_t value, std::int32_t pixelsPerInch);

// Each edge scaled on its own, so that controls that touch or overlap as
// designed still do at every density.
TRect ScaleDesignRect(const TRect& designed, std::int32_t pixelsPerInch);

}  // namespace lumora
