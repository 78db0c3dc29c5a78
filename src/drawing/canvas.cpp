#include "drawing/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "drawing/font_engine.h"
#include "drawing/line_stepper.h"
#include "base/arith.h"

namespace lumora {

namespace {

// How a line is reported as changed: as few boxes along the line as keep the
// repainted area near what the pixels cost. A box costs about as much to
// repaint as kRectCost pixels of area, so k boxes over a line whose bounding
// box has area S cost about S / k + k * kRectCost, least at k = sqrt(S /
// kRectCost); never more than kMaxRectsPerLine. Horizontal and vertical lines
// are one box of exactly their pixels.
constexpr std::int64_t kRectCost = 1024;
constexpr std::int64_t kMaxRectsPerLine = 8;

std::int64_t BoxesForLine(std::int64_t majorSteps, std::int64_t minorSpan) {
  const std::int64_t area = majorSteps * (minorSpan + 1);
  std::int64_t k = 1;
  while (k < kMaxRectsPerLine && k * k * kRectCost < area) ++k;
  return k;
}

// The part of the box [left, right) x [top, bottom), given in 64 bits so it
// may reach past int32, that lies in bounds.
TRect ClipBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
              const TRect& bounds) {
  const std::int64_t l = std::max<std::int64_t>(left, bounds.left);
  const std::int64_t t = std::max<std::int64_t>(top, bounds.top);
  const std::int64_t r = std::min<std::int64_t>(right, bounds.right);
  const std::int64_t b = std::min<std::int64_t>(bottom, bounds.bottom);
  if (r <= l || b <= t) return {};
  return {std::int32_t(l), std::int32_t(t), std::int32_t(r), std::int32_t(b)};
}

std::uint8_t Mix(std::uint8_t back, std::uint8_t fore, std::uint32_t alpha) {
  return std::uint8_t((back * (255 - alpha) + fore * alpha + 127) / 255);
}

}  // namespace

void TCanvas::Changed(const TRect& rect) {
  const TRect r = Intersect(rect, raster_.Bounds());
  if (!r.IsEmpty() && OnChanged) OnChanged(r);
}

void TCanvas::Filled(const TRect& rect, TColorValue color) {
  const TRect r = Intersect(rect, raster_.Bounds());
  if (!r.IsEmpty() && OnFilled) OnFilled(r, color);
}

void TCanvas::MoveTo(std::int32_t x, std::int32_t y) { penPos_ = {x, y}; }

void TCanvas::LineTo(std::int32_t x, std::int32_t y) {
  const TPoint from = penPos_;
  penPos_ = {x, y};
  const std::uint32_t native = Raster::ToNative(Pen.Color);
  std::uint32_t* pixels = raster_.Data();
  const std::size_t stride = std::size_t(raster_.Width());

  LineStepper s(from, penPos_, raster_.Bounds());
  if (s.Done()) return;
  // The minor extent of the part inside the raster, from the line's slope.
  const std::int64_t adx = std::abs(std::int64_t(x) - from.x);
  const std::int64_t ady = std::abs(std::int64_t(y) - from.y);
  const std::int64_t major = std::max(adx, ady);
  const std::int64_t minor = std::min(adx, ady);
  const std::int64_t steps = s.Remaining();
  const std::int64_t minorSpan = steps * minor / major;
  const std::int64_t boxes = BoxesForLine(steps, minorSpan);
  const std::int64_t stepsPerBox = (steps + boxes - 1) / boxes;

  // A line moves monotonically in x and y, so the box of a run is the box of
  // its first and last pixel.
  while (!s.Done()) {
    const std::int32_t x0 = s.X(), y0 = s.Y();
    std::int32_t x1 = x0, y1 = y0;
    for (std::int64_t k = 0; k < stepsPerBox && !s.Done(); ++k, s.Next()) {
      x1 = s.X();
      y1 = s.Y();
      pixels[std::size_t(y1) * stride + std::size_t(x1)] = native;
    }
    Changed({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1});
  }
}

void TCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  std::int64_t left = x1, top = y1, right = x2, bottom = y2;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const TRect bounds = raster_.Bounds();
  const TRect box = ClipBox(left, top, right, bottom, bounds);
  if (box.IsEmpty()) return;

  raster_.FillRect(box, Brush.Color);
  const TColorValue pen = Pen.Color;
  const TRect border[4] = {ClipBox(left, top, right, top + 1, bounds),
                           ClipBox(left, bottom - 1, right, bottom, bounds),
                           ClipBox(left, top, left + 1, bottom, bounds),
                           ClipBox(right - 1, top, right, bottom, bounds)};
  for (const TRect& line : border) raster_.FillRect(line, pen);
  if (!OnFilled) {
    Changed(box);
    return;
  }
  Filled(box, Brush.Color);
  for (const TRect& line : border) Filled(line, pen);
}

void TCanvas::TextOut(std::int32_t x, std::int32_t y, const std::string& utf8Text) {
  if (!fontEngine_) {
    penPos_ = {x, y};
    return;
  }
  const TextImage image = fontEngine_->Render(Font.Name, Font.Height, utf8Text);
  penPos_ = {arith::WrapAdd(x, image.Width), y};
  if (image.Width <= 0 || image.Height <= 0) return;

  const TRect box = ClipBox(x, y, std::int64_t(x) + image.Width, std::int64_t(y) + image.Height,
                            raster_.Bounds());
  if (box.IsEmpty()) return;

  const TColorValue back = Brush.Color;
  const TColorValue fore = Font.Color;
  const std::size_t coverageSize = image.Coverage.size();
  std::uint32_t* pixels = raster_.Data();
  const std::size_t stride = std::size_t(raster_.Width());
  for (std::int32_t py = box.top; py < box.bottom; ++py) {
    std::uint32_t* row = pixels + std::size_t(py) * stride;
    const std::size_t coverageRow = std::size_t(py - std::int64_t(y)) * std::size_t(image.Width);
    for (std::int32_t px = box.left; px < box.right; ++px) {
      const std::size_t at = coverageRow + std::size_t(px - std::int64_t(x));
      const std::uint32_t alpha = at < coverageSize ? image.Coverage[at] : 0;
      TColorValue c = back;
      if (alpha == 255) {
        c = fore;
      } else if (alpha != 0) {
        c = MakeColor(Mix(RedOf(back), RedOf(fore), alpha),
                      Mix(GreenOf(back), GreenOf(fore), alpha),
                      Mix(BlueOf(back), BlueOf(fore), alpha));
      }
      row[px] = Raster::ToNative(c);
    }
  }
  Changed(box);
}

}  // namespace lumora
