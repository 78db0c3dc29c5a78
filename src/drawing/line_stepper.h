#pragma once
#include <cstddef>
#include <cstdint>

#include "base/geometry.h"

// Pixels of a one-pixel (cosmetic) line, lit the way Windows GDI lights them.
//
// The rule is the grid-intersection diamond rule with the first pixel in and
// the last pixel out, ties going to the top/left:
//  - x-major (|dx| > |dy|): for every x from x0 towards x1, x1 excluded, the
//    row is the exact y of the line at that x rounded to nearest, an exact
//    half going to the smaller y;
//  - y-major (|dy| >= |dx|): for every y from y0 towards y1, y1 excluded, the
//    column is the exact x rounded to nearest, halves to the smaller x.
//    Diagonals (|dx| == |dy|) have no halves.
//  - Horizontal and vertical lines are the half-open spans that follow from
//    this; a zero-length line lights nothing.
// Seen as a Bresenham walk, "halves to the smaller coordinate" means that the
// minor coordinate steps on a tie exactly when it is decreasing, which is
// GDI's error bias for octants 3, 5, 6 and 8 (numbered clockwise from +x with
// y down). A line drawn from the other end may light a different set.
//
// With i the step along the major axis (0 <= i < |major delta|), a = |major
// delta|, b = |minor delta| and t = 1 when the minor coordinate grows (0
// otherwise), the minor offset is floor((2*b*i + a - t) / (2*a)). Everything is
// computed exactly in 64-bit integers, for end points anywhere in int32.
//
// Stepping is kept apart from writing pixels: the stepper only says which
// pixels, in order from the start point; the caller writes them.

namespace lumora {

class LineStepper {
 public:
  // The pixels of the line from `from` to `to` that lie inside clip, in the
  // order of the line. Clipping costs O(log length), never a walk over the
  // parts outside the clip.
  LineStepper(TPoint from, TPoint to, const TRect& clip);

  bool Done() const { return remaining_ <= 0; }
  // Pixels left, the current one included.
  std::int64_t Remaining() const { return remaining_; }
  // The current pixel; only meaningful while !Done().
  TPoint Pixel() const { return {std::int32_t(x_), std::int32_t(y_)}; }
  std::int32_t X() const { return std::int32_t(x_); }
  std::int32_t Y() const { return std::int32_t(y_); }
  // True when the line advances along x each step.
  bool XMajor() const { return xMajor_; }

  // n steps on at once (0 <= n < Remaining()), in constant time: the pixel
  // Next() would reach after n calls.
  void Skip(std::int64_t n);

  // A skip of a fixed number of steps worked out once, so that taking it
  // again and again (a tile's worth of steps at a time, say) costs no
  // division.
  struct Leap {
    std::int64_t steps = 0;
    std::int64_t wraps = 0;  // whole wraps of the error
    std::int64_t err = 0;    // what the error grows by besides
  };
  Leap LeapOf(std::int64_t n) const;
  // Skip(leap.steps), for leap.steps < Remaining().
  void Skip(const Leap& leap) {
    std::int64_t wraps = leap.wraps;
    err_ += leap.err;
    if (err_ >= errWrap_) {
      err_ -= errWrap_;
      ++wraps;
    }
    remaining_ -= leap.steps;
    x_ += majorDx_ * leap.steps + minorDx_ * wraps;
    y_ += majorDy_ * leap.steps + minorDy_ * wraps;
  }

  // Sets the pixels still to come to value in words, a buffer of rows of
  // stride words each that holds the clip (pixel (x, y) is words[y * stride +
  // x]), and ends the walk. It steps through the buffer itself, without
  // working out each pixel's place again: the way to draw a line.
  void Fill(std::uint32_t* words, std::ptrdiff_t stride, std::uint32_t value);

  void Next() {
    --remaining_;
    x_ += majorDx_;
    y_ += majorDy_;
    err_ += errAdd_;
    if (err_ >= errWrap_) {
      err_ -= errWrap_;
      x_ += minorDx_;
      y_ += minorDy_;
    }
  }

 private:
  std::int64_t x_ = 0, y_ = 0;
  std::int64_t remaining_ = 0;
  std::int64_t err_ = 0, errAdd_ = 0, errWrap_ = 1;
  std::int32_t majorDx_ = 0, majorDy_ = 0, minorDx_ = 0, minorDy_ = 0;
  bool xMajor_ = true;
};

// Calls f(x, y) for every pixel of the line inside clip, in line order.
template <class F>
void ForEachLinePixel(TPoint from, TPoint to, const TRect& clip, F&& f) {
  for (LineStepper s(from, to, clip); !s.Done(); s.Next()) f(s.X(), s.Y());
}

}  // namespace lumora
