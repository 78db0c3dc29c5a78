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

// The density a window designed with these outer bounds is shown at in a
// work area: the desktop's, never below 96 (no window is shown smaller than
// designed: a desktop's scale below 100 % or a nonsensical one reads as
// 100 %) and never above the largest at which the window still fits the
// area, unless even 96 does not.
std::int32_t FittingPixelsPerInch(std::int32_t pixelsPerInch, const TRect& designed,
                                  const TRect& area);

// The densest a screen of that size is taken to be for what the window
// system draws itself (dialogs, the style's metrics): one at which it still
// holds kSaneScreenDesignPixels design pixels across its shorter side; at
// least 96.
constexpr std::int32_t kSaneScreenDesignPixels = 480;
std::int32_t MaxScreenPixelsPerInch(std::int32_t screenWidth, std::int32_t screenHeight);

// Where a window with these bounds goes in a work area: where it is when it
// lies inside, else moved in by as little as it takes. Along an axis where
// it is longer than the area it begins at the area's start, so that its
// title bar and its left side stay on the screen.
TRect PlaceInside(const TRect& window, const TRect& area);

}  // namespace lumora
