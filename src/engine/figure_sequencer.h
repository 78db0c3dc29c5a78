#pragma once
#include <cstdint>
#include <optional>

#include "base/geometry.h"

namespace lumora {

// What one tick of the sequencer asks the surface to do: an optional MoveTo
// followed by an optional LineTo, or nothing at all when the figure completed.
struct TickResult {
  bool completed = false;
  std::optional<TPoint> moveTo;
  std::optional<TPoint> lineTo;
};

// The model of one star polygon of PointCount vertices on a circle, drawn one
// edge per tick by joining every FigureStep(n)-th vertex, and the rule that
// picks the point count of the next figure. Pure arithmetic: the caller owns
// the timer and draws the points a tick returns.
struct FigureSequencer {
  std::int32_t PointCount = 7;
  std::int32_t StartCount = 7;
  std::int32_t EndCount = 128;
  bool OnlyEven = true;
  bool PingPong = false;
  std::int32_t Direction = +1;
  // Running vertex index: 0, c, 2c, ... up to n*c; never reduced modulo n, so
  // the angle always comes from the unreduced index. -1: figure not begun.
  std::int32_t VertexCursor = -1;
  double AngleStep = 360.0 / 7;
  std::int32_t CenterX = 0;
  std::int32_t CenterY = 0;
  std::int32_t Radius = 0;

  // Vertex step c for a count n: (n-1) div 2 for odd n; for even n, n/2 - 1,
  // or n/2 - 2 when that is even. Always coprime with n for n >= 3.
  static std::int32_t FigureStep(std::int32_t n);

  // Pixel position of vertex index p for the current AngleStep and circle.
  TPoint VertexPoint(std::int32_t p) const;

  // Circle from a surface of width w and height h.
  void SetGeometry(std::int32_t w, std::int32_t h);

  // Direction +1, cursor -1, AngleStep from the current PointCount. Throws
  // on a count of 0.
  void BeginFigure();

  // One step: draws the next edge, or completes the figure (advancing the
  // count). A figure of n points takes n + 1 ticks; one of 0 points completes
  // at its first tick. Throws when the count it completes into is 0 (the
  // angle step divides by it).
  TickResult Tick();

  void NextCount();
};

}  // namespace lumora
