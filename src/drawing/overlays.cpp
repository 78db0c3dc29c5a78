/*
 * Paints and clears the count and clock boxes, both sized from the text height h. Writing and
 * erasing share the same edge helpers, so an erase covers the very rectangle an unframed write
 * painted.
 */
#include "drawing/overlays.h"

#include "base/arith.h"

namespace lumora {

namespace {

using arith::Round;
using arith::WrapAdd;
using arith::WrapSub;

// Right edge of the count box: round(1.5 * h), ties to even.
std::int32_t NumberBoxRight(std::int32_t h) { return Round(1.5L * h); }
// Bottom edge of the count box.
std::int32_t NumberBoxBottom(std::int32_t h) { return WrapAdd(h, 6); }
// Width reserved for the clock text: round(3.2 * h).
std::int32_t ClockWidth(std::int32_t h) { return Round(3.2L * h); }
// With W = 200 and h = 16 the reserved width is round(51.2) = 51: the box starts at 145, and
// WriteTimeOn puts its text at 147.
std::int32_t ClockBoxLeft(std::int32_t W, std::int32_t h) {
  return WrapSub(WrapSub(W, ClockWidth(h)), 4);
}
std::int32_t ClockBoxTop(std::int32_t H, std::int32_t h) { return WrapSub(WrapSub(H, h), 6); }

}  // namespace

void WriteNumberOn(TCanvas& c, std::int32_t h, bool frameAround, std::int32_t pointCount) {
  if (frameAround) {
    c.Rectangle(0, 0, NumberBoxRight(h), NumberBoxBottom(h));
  } else {
    // The outline merges with the background; a later framed count would use this colour too
    // unless the caller resets the pen.
    c.Pen.Color = c.Brush.Color;
    c.Rectangle(1, 1, NumberBoxRight(h), NumberBoxBottom(h));
  }
  c.TextOut(4, 4, std::to_string(pointCount));
}

void WriteTimeOn(TCanvas& c, std::int32_t W, std::int32_t H, std::int32_t h, bool frameAround,
                 const std::string& timeText) {
  const std::int32_t x1 = ClockBoxLeft(W, h);
  const std::int32_t y1 = ClockBoxTop(H, h);
  if (frameAround) {
    // Depends on drawing order: the frame takes whatever colour the corner holds by now.
    c.Pen.Color = c.Pixels(0, 0);
    c.Rectangle(x1, y1, W, H);
  } else {
    c.Pen.Color = c.Brush.Color;
    c.Rectangle(x1, y1, WrapSub(W, 1), WrapSub(H, 1));
  }
  c.TextOut(WrapSub(WrapSub(W, ClockWidth(h)), 2), WrapSub(WrapSub(H, h), 3), timeText);
}

void EraseNumberOn(TCanvas& c, std::int32_t h) {
  const TColorValue pen = c.Pen.Color;
  c.Pen.Color = c.Brush.Color;
  // Starting at 1 leaves row 0 and column 0 untouched.
  c.Rectangle(1, 1, NumberBoxRight(h), NumberBoxBottom(h));
  c.Pen.Color = pen;
}

void EraseTimeOn(TCanvas& c, std::int32_t W, std::int32_t H, std::int32_t h) {
  const TColorValue pen = c.Pen.Color;
  c.Pen.Color = c.Brush.Color;
  c.Rectangle(ClockBoxLeft(W, h), ClockBoxTop(H, h), WrapSub(W, 1), WrapSub(H, 1));
  c.Pen.Color = pen;
}

}  // namespace lumora
