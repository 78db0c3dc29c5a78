/*
 * Converts sizes designed at 96 pixels per inch to a window's density and finds a density and a
 * place that fit a work area. FittingPixelsPerInch tries densities through ScaleDesignRect, so its
 * answer agrees with the rounding the window really gets. Products and sums are formed in 64 bits
 * and clamped on return, and no state is kept.
 */
#include "components/design_scale.h"

#include <algorithm>

namespace lumora {

std::int32_t ScaleDesignValue(std::int32_t value, std::int32_t pixelsPerInch) {
  const std::int64_t product = std::int64_t(value) * pixelsPerInch;
  // Halves away from zero: the half is added to the magnitude.
  const std::int64_t half = kDesignPixelsPerInch / 2;
  // Division truncates toward zero, so a negative product is negated first: 2 at 120 is 240 / 96 =
  // 2.5 and gives 3, and -2 gives -3.
  const std::int64_t scaled = product >= 0 ? (product + half) / kDesignPixelsPerInch
                                           : -((-product + half) / kDesignPixelsPerInch);
  return ClampToInt32(scaled);
}

// A width can differ from its own scaled value: edges 1 and 2 at 144 become 2 and 3, a width of 1,
// while 1 scaled alone gives 2.
TRect ScaleDesignRect(const TRect& designed, std::int32_t pixelsPerInch) {
  return {ScaleDesignValue(designed.left, pixelsPerInch),
          ScaleDesignValue(designed.top, pixelsPerInch),
          ScaleDesignValue(designed.right, pixelsPerInch),
          ScaleDesignValue(designed.bottom, pixelsPerInch)};
}

// For an 800 x 600 design at 144 in a 1000 x 700 area, 1200 x 900 is too large; the width allows
// 120 and the height 112, and 112 fits as 933 x 700.
std::int32_t FittingPixelsPerInch(std::int32_t pixelsPerInch, const TRect& designed,
                                  const TRect& area) {
  std::int32_t ppi = std::max(pixelsPerInch, kDesignPixelsPerInch);
  const auto fits = [&](std::int32_t at) {
    const TRect scaled = ScaleDesignRect(designed, at);
    return scaled.Width() <= area.Width() && scaled.Height() <= area.Height();
  };
  if (fits(ppi)) return ppi;
  // An empty design has no ratio to the area, and the divisions below need sizes above zero.
  if (designed.Width() <= 0 || designed.Height() <= 0) return ppi;
  // The largest density that fits, from the ratio of the sizes (the
  // rounding of the edges may want one less).
  const std::int64_t byWidth = std::int64_t(area.Width()) * kDesignPixelsPerInch / designed.Width();
  const std::int64_t byHeight =
      std::int64_t(area.Height()) * kDesignPixelsPerInch / designed.Height();
  ppi = ClampToInt32(std::min<std::int64_t>({ppi, byWidth, byHeight}));
  while (ppi > kDesignPixelsPerInch && !fits(ppi)) --ppi;
  // The ratio can fall below 96 when even the unscaled design is too large; 96 is then the answer.
  return std::max(ppi, kDesignPixelsPerInch);
}

// A 1920 x 1080 screen gives 1080 * 96 / 480 = 216.
std::int32_t MaxScreenPixelsPerInch(std::int32_t screenWidth, std::int32_t screenHeight) {
  const std::int64_t shorter = std::min(screenWidth, screenHeight);
  const std::int64_t ppi = shorter * kDesignPixelsPerInch / kSaneScreenDesignPixels;
  return ClampToInt32(std::max<std::int64_t>(ppi, kDesignPixelsPerInch));
}

namespace {

// One axis of PlaceInside: the window's start, its length, the area's
// start and end.
std::int32_t PlaceAlong(std::int32_t start, std::int32_t length, std::int32_t areaStart,
                        std::int32_t areaEnd) {
  // Returning here also keeps the clamp below valid, as its upper limit is then above areaStart. A
  // length of 400 starting at 1800 in an area from 0 to 1920 moves to 1520.
  if (std::int64_t(length) >= std::int64_t(areaEnd) - areaStart) return areaStart;
  const std::int64_t last = std::int64_t(areaEnd) - length;
  return ClampToInt32(std::clamp<std::int64_t>(start, areaStart, last));
}

}  // namespace

TRect PlaceInside(const TRect& window, const TRect& area) {
  const std::int32_t w = window.Width();
  const std::int32_t h = window.Height();
  const std::int32_t left = PlaceAlong(window.left, w, area.left, area.right);
  const std::int32_t top = PlaceAlong(window.top, h, area.top, area.bottom);
  return {left, top, ClampToInt32(std::int64_t(left) + w), ClampToInt32(std::int64_t(top) + h)};
}

}  // namespace lumora
