#pragma once
// How a line is reported as changed: as few boxes along the line as keep the
// repainted area near what its pixels cost.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/geometry.h"
#include "drawing/line_stepper.h"

namespace lumora {

// Steps of the line (major-axis pixels) per box, for a line of majorSteps
// pixels whose minor extent is minorSpan.
std::int64_t LineStepsPerBox(std::int64_t majorSteps, std::int64_t minorSpan);

// Walks the pixels of the line from `from` to `to` that lie inside clip (the
// end pixel excluded, as LineStepper lights them), calling pixel(x, y) for
// each in order, and box(rect) for each run of LineStepsPerBox of them.
template <class Pixel, class Box>
void WalkLineInBoxes(TPoint from, TPoint to, const TRect& clip, Pixel&& pixel, Box&& box) {
  LineStepper s(from, to, clip);
  if (s.Done()) return;
  // The minor extent of the part inside the clip, from the line's slope.
  const std::int64_t adx = std::abs(std::int64_t(to.x) - from.x);
  const std::int64_t ady = std::abs(std::int64_t(to.y) - from.y);
  const std::int64_t major = std::max(adx, ady);
  const std::int64_t minor = std::min(adx, ady);
  const std::int64_t steps = s.Remaining();
  const std::int64_t stepsPerBox = LineStepsPerBox(steps, steps * minor / major);

  // A line moves monotonically in x and y, so the box of a run is the box of
  // its first and last pixel.
  while (!s.Done()) {
    const std::int32_t x0 = s.X(), y0 = s.Y();
    std::int32_t x1 = x0, y1 = y0;
    for (std::int64_t k = 0; k < stepsPerBox && !s.Done(); ++k, s.Next()) {
      x1 = s.X();
      y1 = s.Y();
      pixel(x1, y1);
    }
    box(TRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1});
  }
}

}  // namespace lumora
