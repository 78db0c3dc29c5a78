// Drawing speed: star edges across a full-HD picture, and the clock text as
// the clock timer redraws it eight times a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "drawing/canvas.h"
#include "drawing/fixed_font.h"
#include "drawing/freetype/freetype_font_engine.h"
#include "drawing/line_stepper.h"
#include "drawing/overlays.h"
#include "drawing/raster.h"
#include "drawing/solid_split.h"
#include "engine/figure_sequencer.h"
#include "platform/common/damage_list.h"

namespace lumora {
namespace {

constexpr std::int32_t kW = 1920, kH = 1080;

// Vertices of a star with `points` points on the largest circle that fits.
std::vector<TPoint> StarVertices(int points) {
  std::vector<TPoint> v;
  const double r = kH / 2 - 10;
  for (int i = 0; i < points; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / points;
    v.push_back({std::int32_t(kW / 2 + std::lround(r * std::sin(a))),
                 std::int32_t(kH / 2 - std::lround(r * std::cos(a)))});
  }
  return v;
}

// The font the overlays use on a full-HD picture.
void UseOverlayFont(TCanvas& canvas, FontEngine& font) {
  canvas.SetFontEngine(&font);
  canvas.Font.Name = "Times New Roman";
  canvas.Font.Height = kH / 12;
  canvas.Font.Color = clWhite;
}

// One LineTo per iteration, walking a 37-point star whose edges span nearly
// the whole height. Damage rects are collected as a window would; with
// state.range(0) == 0 nobody listens, so the difference between the two is
// the cost of the damage computation.
void BM_LineToStarEdges(benchmark::State& state) {
  Raster raster(kW, kH, clBlack);
  TCanvas canvas(raster);
  canvas.Pen.Color = clLime;
  std::int64_t rects = 0, area = 0;
  if (state.range(0))
    canvas.OnChanged = [&](const TRect& r) {
      ++rects;
      area += std::int64_t(r.Width()) * r.Height();
    };
  const std::vector<TPoint> v = StarVertices(37);
  const std::size_t step = 18;  // joins almost opposite vertices
  std::size_t at = 0;
  canvas.MoveTo(v[0].x, v[0].y);
  for (auto _ : state) {
    at = (at + step) % v.size();
    canvas.LineTo(v[at].x, v[at].y);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rects/edge"] = benchmark::Counter(double(rects) / double(state.iterations()));
  state.counters["area/edge"] = benchmark::Counter(double(area) / double(state.iterations()));
}
BENCHMARK(BM_LineToStarEdges)->ArgName("damage")->Arg(0)->Arg(1);

// The figure of 9000 points bench.sh draws at 1 ms, from its start.
FigureSequencer FastFigure() {
  FigureSequencer figure;
  figure.PointCount = figure.StartCount = 9000;
  figure.SetGeometry(kW, kH);
  figure.BeginFigure();
  return figure;
}

// The sixteen ticks of the next frame at 1 ms: f(moveTo, lineTo) for each.
template <class F>
void TicksOfFrame(FigureSequencer& figure, F&& f) {
  for (int edge = 0; edge < 16; ++edge) {
    TickResult tick = figure.Tick();
    if (tick.completed) {
      figure.BeginFigure();
      tick = figure.Tick();
    }
    f(tick.moveTo, tick.lineTo);
  }
}

// A frame at a time per edge of 1 ms: the sixteen edges due within it of a
// first figure of 9000 points (as bench.sh runs it), drawn and gathered for
// one repaint: with state.range(0) == 0 as the canvas's boxes, with 1 as the
// tiles of the damage list the X11 and Windows front ends keep. The counters
// are what the window system is asked to repaint a frame, against the
// pixels the edges light (counted on the first frames again, untimed).
void BM_FrameOfFastEdges(benchmark::State& state) {
  Raster raster(kW, kH, clBlack);
  TCanvas canvas(raster);
  canvas.Pen.Color = clLime;
  DamageList damage;
  std::vector<TRect> boxes;
  if (state.range(0)) {
    canvas.OnLine = [&](TPoint from, TPoint to, const TRect& clip) {
      damage.AddLine(from, to, clip);
    };
  } else {
    canvas.OnChanged = [&](const TRect& r) { boxes.push_back(r); };
  }
  FigureSequencer figure = FastFigure();
  std::int64_t rects = 0, area = 0;
  for (auto _ : state) {
    TicksOfFrame(figure, [&canvas](const std::optional<TPoint>& moveTo,
                                   const std::optional<TPoint>& lineTo) {
      if (moveTo) canvas.MoveTo(moveTo->x, moveTo->y);
      if (lineTo) canvas.LineTo(lineTo->x, lineTo->y);
    });
    const std::vector<TRect> frame = state.range(0) ? damage.Take() : std::move(boxes);
    boxes.clear();
    rects += std::int64_t(frame.size());
    for (const TRect& r : frame) area += std::int64_t(r.Width()) * r.Height();
  }
  const double frames = double(state.iterations());
  std::int64_t lit = 0;
  const std::int64_t litFrames = std::min<std::int64_t>(state.iterations(), 256);
  FigureSequencer again = FastFigure();
  TPoint pen{};
  for (std::int64_t i = 0; i < litFrames; ++i) {
    TicksOfFrame(again,
                 [&](const std::optional<TPoint>& moveTo, const std::optional<TPoint>& lineTo) {
                   if (moveTo) pen = *moveTo;
                   if (!lineTo) return;
                   ForEachLinePixel(pen, *lineTo, raster.Bounds(),
                                    [&lit](std::int32_t, std::int32_t) { ++lit; });
                   pen = *lineTo;
                 });
  }
  state.counters["rects/frame"] = benchmark::Counter(double(rects) / frames);
  state.counters["area/frame"] = benchmark::Counter(double(area) / frames);
  state.counters["lit/frame"] =
      benchmark::Counter(litFrames ? double(lit) / double(litFrames) : 0.0);
}
BENCHMARK(BM_FrameOfFastEdges)->ArgName("tiles")->Arg(0)->Arg(1);

// An edge that starts and ends far outside the picture: clipping must not
// walk the outside part.
void BM_LineToHugeClippedEdge(benchmark::State& state) {
  Raster raster(kW, kH, clBlack);
  TCanvas canvas(raster);
  for (auto _ : state) {
    canvas.MoveTo(-2000000000, 5);
    canvas.LineTo(2000000000, 1070);
  }
}
BENCHMARK(BM_LineToHugeClippedEdge);

template <class Font>
void ClockText(benchmark::State& state, Font& font) {
  Raster raster(kW, kH, clBlack);
  TCanvas canvas(raster);
  UseOverlayFont(canvas, font);
  canvas.Brush.Color = clBlack;
  const char* times[] = {"12:34:56", "12:34:57", "12:34:58", "12:34:59"};
  int i = 0;
  std::int64_t area = 0;
  canvas.OnChanged = [&](const TRect& r) { area += std::int64_t(r.Width()) * r.Height(); };
  for (auto _ : state) {
    WriteTimeOn(canvas, kW, kH, kH / 12, false, times[i++ & 3]);
  }
  state.counters["area/redraw"] = benchmark::Counter(double(area) / double(state.iterations()));
}

void BM_ClockTextFreeType(benchmark::State& state) {
  FreeTypeFontEngine font;
  ClockText(state, font);
}
BENCHMARK(BM_ClockTextFreeType);

void BM_ClockTextFixedFont(benchmark::State& state) {
  FixedFont font;
  ClockText(state, font);
}
BENCHMARK(BM_ClockTextFixedFont);

// A scene reset as the figure timer does it on a full-HD picture: the whole
// picture cleared with its border, then the count box with its text.
void ResetScene(TCanvas& canvas) {
  canvas.Pen.Color = clAqua;
  canvas.Brush.Color = clBlack;
  canvas.Rectangle(0, 0, kW, kH);
  WriteNumberOn(canvas, kH / 12, false, 37);
}

void BM_SceneReset(benchmark::State& state) {
  FreeTypeFontEngine font;
  Raster raster(kW, kH, clBlack);
  TCanvas canvas(raster);
  UseOverlayFont(canvas, font);
  std::int64_t area = 0;
  canvas.OnChanged = [&](const TRect& r) { area += std::int64_t(r.Width()) * r.Height(); };
  for (auto _ : state) ResetScene(canvas);
  state.counters["area/reset"] = benchmark::Counter(double(area) / double(state.iterations()));
}
BENCHMARK(BM_SceneReset);

// What showing a scene reset costs the program: the picture split into plain
// areas, filled by the window system, and the few that are not.
void BM_SceneResetSplit(benchmark::State& state) {
  FreeTypeFontEngine font;
  Raster raster(kW, kH, clBlack);
  TCanvas canvas(raster);
  UseOverlayFont(canvas, font);
  ResetScene(canvas);
  SolidSplit split;
  for (auto _ : state) {
    split = SplitSolid(raster, raster.Bounds());
    benchmark::DoNotOptimize(split);
  }
  state.counters["fills"] = double(split.Solids.size());
  state.counters["copied px"] = double(split.MixedPixels);
}
BENCHMARK(BM_SceneResetSplit);

}  // namespace
}  // namespace lumora
