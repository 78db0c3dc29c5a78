/*
 * Draws lines, boxes and text straight into the raster's pixels and tells the hooks which part
 * changed. Rectangle and TextOut clip their shape in 64-bit arithmetic, write the pixels and then
 * report, so a hook that reads the raster finds the finished shape. LineTo and TextOut share the
 * pen position and move it even when every pixel is clipped away.
 */
#include "drawing/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/arith.h"
#include "drawing/font_engine.h"
#include "drawing/line_boxes.h"
#include "drawing/line_stepper.h"

namespace lumora {

namespace {

// The part of the box [left, right) x [top, bottom), given in 64 bits so it
// may reach past int32, that lies in bounds.
TRect ClipBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
              const TRect& bounds) {
  const std::int64_t l = std::max<std::int64_t>(left, bounds.left);
  const std::int64_t t = std::max<std::int64_t>(top, bounds.top);
  const std::int64_t r = std::min<std::int64_t>(right, bounds.right);
  const std::int64_t b = std::min<std::int64_t>(bottom, bounds.bottom);
  if (r <= l || b <= t) return {};
  // The casts lose nothing: with the box not empty, all four edges lie within the int32 bounds.
  return {std::int32_t(l), std::int32_t(t), std::int32_t(r), std::int32_t(b)};
}

// Adding 127 rounds to the nearest value: back 0, fore 10, alpha 100 gives (1000 + 127) / 255 = 4,
// where plain division gives 3.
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

  const auto light = [pixels, stride, native](std::int32_t px, std::int32_t py) {
    pixels[std::size_t(py) * stride + std::size_t(px)] = native;
  };
  // With OnLine set, the whole line is written first and reported once; a line with no pixel
  // inside the raster returns unreported. Otherwise Changed gets it box by box.
  if (OnLine) {
    LineStepper s(from, penPos_, raster_.Bounds());
    if (s.Done()) return;
    s.Fill(pixels, std::ptrdiff_t(stride), native);
    OnLine(from, penPos_, raster_.Bounds());
    return;
  }
  WalkLineInBoxes(from, penPos_, raster_.Bounds(), light,
                  [this](const TRect& box) { Changed(box); });
}

void TCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // Corners may come in any order. 64 bits keep top + 1 and right - 1 below from overflowing at
  // the int32 limits.
  std::int64_t left = x1, top = y1, right = x2, bottom = y2;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const TRect bounds = raster_.Bounds();
  const TRect box = ClipBox(left, top, right, bottom, bounds);
  if (box.IsEmpty()) return;

  raster_.FillRect(box, Brush.Color);
  const TColorValue pen = Pen.Color;
  // The sides are taken from the unclipped box, so a side outside the raster is not drawn at its
  // edge: for x from -5 to 10 the left side is column -5, and column 0 keeps the brush colour.
  const TRect border[4] = {
      ClipBox(left, top, right, top + 1, bounds), ClipBox(left, bottom - 1, right, bottom, bounds),
      ClipBox(left, top, left + 1, bottom, bounds), ClipBox(right - 1, top, right, bottom, bounds)};
  for (const TRect& line : border) raster_.FillRect(line, pen);
  if (!OnFilled) {
    Changed(box);
    return;
  }
  Filled(box, Brush.Color);
  // The border is reported after the inside it overlaps, in painting order, so a window repeating
  // the fills ends with the pen colour on top.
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
    // Offsets count from the unclipped cell: with x = -3, the first visible pixel, px = 0, reads
    // coverage column 3.
    const std::size_t coverageRow = std::size_t(py - std::int64_t(y)) * std::size_t(image.Width);
    for (std::int32_t px = box.left; px < box.right; ++px) {
      const std::size_t at = coverageRow + std::size_t(px - std::int64_t(x));
      // Coverage shorter than Width x Height reads as background instead of past its end.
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
