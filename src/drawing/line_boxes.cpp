#include "drawing/line_boxes.h"

namespace lumora {

namespace {

// A box costs about as much to repaint as kRectCost pixels of area, so k
// boxes over a line whose bounding box has area S cost about S / k + k *
// kRectCost, least at k = sqrt(S / kRectCost); never more than
// kMaxRectsPerLine. Horizontal and vertical lines are one box of exactly
// their pixels.
constexpr std::int64_t kRectCost = 1024;
constexpr std::int64_t kMaxRectsPerLine = 8;

}  // namespace

std::int64_t LineStepsPerBox(std::int64_t majorSteps, std::int64_t minorSpan) {
  const std::int64_t area = majorSteps * (minorSpan + 1);
  std::int64_t k = 1;
  while (k < kMaxRectsPerLine && k * k * kRectCost < area) ++k;
  return (majorSteps + k - 1) / k;
}

}  // namespace lumora
