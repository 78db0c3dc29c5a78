#include "engine/figure_sequencer.h"

#include <algorithm>

#include "base/arith.h"
#include "engine/vertex_trig.h"

namespace lumora {

namespace {

bool Odd(std::int32_t n) { return arith::Mod(n, 2) != 0; }

}  // namespace

std::int32_t FigureSequencer::FigureStep(std::int32_t n) {
  if (Odd(n)) return arith::Div(arith::WrapSub(n, 1), 2);
  const std::int32_t m = arith::Div(n, 2);
  const std::int32_t c = arith::WrapSub(m, 1);
  // An even step would share the factor 2 with n; take the odd one below.
  return Odd(c) ? c : arith::WrapSub(m, 2);
}

TPoint FigureSequencer::VertexPoint(std::int32_t p) const {
  const SineCosine sc = VertexSinCos(VertexAngle(p, AngleStep));
  return TPoint{arith::WrapAdd(CenterX, VertexOffset(sc.sin, Radius)),
                arith::WrapSub(CenterY, VertexOffset(sc.cos, Radius))};
}

void FigureSequencer::SetGeometry(std::int32_t w, std::int32_t h) {
  CenterX = arith::Div(w, 2);
  CenterY = arith::Div(h, 2);
  Radius = arith::WrapSub(std::min(CenterX, CenterY), 20);
}

void FigureSequencer::BeginFigure() {
  Direction = +1;
  VertexCursor = -1;
  AngleStep = arith::FloatDiv(360, PointCount);
}

TickResult FigureSequencer::Tick() {
  TickResult result;
  const std::int32_t n = PointCount;
  const std::int32_t c = FigureStep(n);
  std::int32_t p = VertexCursor;
  // A figure of no points has no edge to draw: it is complete at once, like
  // one of a single point, and the count moves on. (p mod 0 would fail the
  // same way on every tick, and the count would never change.)
  if (n != 0 && arith::Mod(p, n) != 0) {
    if (p == -1) {
      // First edge of the figure: the closing one, from vertex (n-1)*c,
      // which sits at the same place as n - c, to vertex 0.
      p = arith::WrapSub(n, c);
      result.moveTo = VertexPoint(p);
      p = 0;
    }
    result.lineTo = VertexPoint(p);
    VertexCursor = arith::WrapAdd(p, c);
    return result;
  }
  VertexCursor = -1;
  NextCount();
  AngleStep = arith::FloatDiv(360, PointCount);
  result.completed = true;
  return result;
}

void FigureSequencer::NextCount() {
  if (PingPong) {
    if (PointCount == EndCount && Direction == +1) Direction = -1;
    if (PointCount == StartCount && Direction == -1) Direction = +1;
  }
  std::int32_t change = Direction;
  if (OnlyEven && !Odd(PointCount)) change = arith::WrapMul(2, Direction);
  PointCount = arith::WrapAdd(PointCount, change);
}

}  // namespace lumora
