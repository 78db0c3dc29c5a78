#include "app/star_icon.h"

#include "drawing/canvas.h"
#include "engine/figure_sequencer.h"

namespace lumora {

Raster DrawStarIcon(std::int32_t size) {
  Raster raster(size, size, clBlack);
  TCanvas canvas(raster);
  canvas.Pen.Color = clLime;
  FigureSequencer star;
  star.PointCount = 7;
  star.BeginFigure();
  // Centre and radius so that the star fills the picture with a small margin.
  star.CenterX = size / 2;
  star.CenterY = size / 2;
  star.Radius = size / 2 - 1;
  for (;;) {
    const TickResult step = star.Tick();
    if (step.completed) break;
    if (step.moveTo) canvas.MoveTo(step.moveTo->x, step.moveTo->y);
    if (step.lineTo) canvas.LineTo(step.lineTo->x, step.lineTo->y);
  }
  return raster;
}

}  // namespace lumora
