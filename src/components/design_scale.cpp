/*
 * Converts designed lengths to device pixels in 64-bit integers, so the product cannot overflow
 * before the result is clamped.
 */
#include "components/design_scale.h"

namespace lumora {

std::int32_t ScaleDesignValue(std::int32_t value, std::int32_t pixelsPerInch) {
  const std::int64_t product = std::int64_t(value) * pixelsPerInch;
  // Halves away from zero: the half is added to the magnitude.
  const std::int64_t half = kDesignPixelsPerInch / 2;
  // Division truncates towards zero, so negatives are rounded by magnitude: at 144, -3 gives -432,
  // then -(480 / 96) = -5, mirroring 3 to 5.
  const std::int64_t scaled = product >= 0 ? (product + half) / kDesignPixelsPerInch
                                           : -((-product + half) / kDesignPixelsPerInch);
  return ClampToInt32(scaled);
}

TRect ScaleDesignRect(const TRect& designed, std::int32_t pixelsPerInch) {
  return {ScaleDesignValue(designed.left, pixelsPerInch),
          ScaleDesignValue(designed.top, pixelsPerInch),
          ScaleDesignValue(designed.right, pixelsPerInch),
          ScaleDesignValue(designed.bottom, pixelsPerInch)};
}

}  // namespace lumora
