#include "drawing/line_stepper.h"

#include <algorithm>

namespace lumora {

namespace {

// The minor offset of step i and the matching Bresenham error, that is the
// quotient and remainder of (2*b*i + a - t) / (2*a). a < 2^32, b <= a and
// i < a, so b*i fits in 64 unsigned bits; the doubling is done on the
// quotient and remainder of b*i / a instead, which keeps every value exact.
struct Offset {
  std::int64_t minor;
  std::int64_t err;
};

Offset OffsetAt(std::uint64_t a, std::uint64_t b, std::uint64_t t, std::uint64_t i) {
  const std::uint64_t p = b * i;
  const std::uint64_t q = p / a;
  const std::uint64_t r = p % a;
  const std::uint64_t rest = 2 * r + a - t;  // < 3a
  return {std::int64_t(q + rest / (2 * a)), std::int64_t(rest % (2 * a))};
}

}  // namespace

LineStepper::LineStepper(TPoint from, TPoint to, const TRect& clip) {
  const std::int64_t dx = std::int64_t(to.x) - from.x;
  const std::int64_t dy = std::int64_t(to.y) - from.y;
  if ((dx == 0 && dy == 0) || clip.IsEmpty()) return;

  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  xMajor_ = adx > ady;

  const std::int64_t a = xMajor_ ? adx : ady;
  const std::int64_t b = xMajor_ ? ady : adx;
  const std::int64_t majorDelta = xMajor_ ? dx : dy;
  const std::int64_t minorDelta = xMajor_ ? dy : dx;
  const int majorStep = majorDelta > 0 ? 1 : -1;
  const int minorStep = minorDelta < 0 ? -1 : 1;
  // A growing minor coordinate rounds its halves down, a shrinking one steps
  // on them: either way the half goes to the smaller coordinate.
  const std::int64_t t = minorStep > 0 ? 1 : 0;

  const std::int64_t major0 = xMajor_ ? from.x : from.y;
  const std::int64_t minor0 = xMajor_ ? from.y : from.x;
  const std::int64_t majorLo = xMajor_ ? clip.left : clip.top;
  const std::int64_t majorHi = (xMajor_ ? clip.right : clip.bottom) - std::int64_t(1);
  const std::int64_t minorLo = xMajor_ ? clip.top : clip.left;
  const std::int64_t minorHi = (xMajor_ ? clip.bottom : clip.right) - std::int64_t(1);

  // Steps whose major coordinate lies in the clip.
  std::int64_t first = 0;
  std::int64_t last = a - 1;
  if (majorStep > 0) {
    first = std::max(first, majorLo - major0);
    last = std::min(last, majorHi - major0);
  } else {
    first = std::max(first, major0 - majorHi);
    last = std::min(last, major0 - majorLo);
  }
  if (first > last) return;

  // Minor offsets that lie in the clip. The offset never decreases along the
  // line, so the steps that keep it in range form one interval: find its ends
  // by bisection.
  const std::int64_t offsetLo = minorStep > 0 ? minorLo - minor0 : minor0 - minorHi;
  const std::int64_t offsetHi = minorStep > 0 ? minorHi - minor0 : minor0 - minorLo;
  const auto ua = std::uint64_t(a);
  const auto ub = std::uint64_t(b);
  const auto ut = std::uint64_t(t);
  auto minorAt = [&](std::int64_t i) { return OffsetAt(ua, ub, ut, std::uint64_t(i)).minor; };

  if (minorAt(first) < offsetLo) {
    if (minorAt(last) < offsetLo) return;
    std::int64_t lo = first, hi = last;  // minorAt(lo) < offsetLo <= minorAt(hi)
    while (hi - lo > 1) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      (minorAt(mid) < offsetLo ? lo : hi) = mid;
    }
    first = hi;
  }
  if (minorAt(last) > offsetHi) {
    if (minorAt(first) > offsetHi) return;
    std::int64_t lo = first, hi = last;  // minorAt(lo) <= offsetHi < minorAt(hi)
    while (hi - lo > 1) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      (minorAt(mid) > offsetHi ? hi : lo) = mid;
    }
    last = lo;
  }

  const Offset start = OffsetAt(ua, ub, ut, std::uint64_t(first));
  const std::int64_t major = major0 + majorStep * first;
  const std::int64_t minor = minor0 + minorStep * start.minor;
  x_ = xMajor_ ? major : minor;
  y_ = xMajor_ ? minor : major;
  remaining_ = last - first + 1;
  err_ = start.err;
  errAdd_ = 2 * b;
  errWrap_ = 2 * a;
  majorDx_ = xMajor_ ? majorStep : 0;
  majorDy_ = xMajor_ ? 0 : majorStep;
  minorDx_ = xMajor_ ? 0 : minorStep;
  minorDy_ = xMajor_ ? minorStep : 0;
}

void LineStepper::Skip(std::int64_t n) {
  if (n > 0) Skip(LeapOf(n));
}

LineStepper::Leap LineStepper::LeapOf(std::int64_t n) const {
  // n steps add n*2b to the error: whole wraps of 2a and the rest, split
  // (n < 2^32 pixels of a clip, b < 2^32) so that nothing overflows.
  const auto a = std::uint64_t(errWrap_ / 2);
  if (a == 0) return {n, 0, 0};  // a line without pixels: nothing to take
  const auto b = std::uint64_t(errAdd_ / 2);
  const std::uint64_t p = b * std::uint64_t(n);
  const std::uint64_t rest = 2 * (p % a);  // < 2a
  return {n, std::int64_t(p / a), std::int64_t(rest)};
}

void LineStepper::Fill(std::uint32_t* words, std::ptrdiff_t stride, std::uint32_t value) {
  std::ptrdiff_t at = std::ptrdiff_t(y_) * stride + std::ptrdiff_t(x_);
  const std::ptrdiff_t major = std::ptrdiff_t(majorDy_) * stride + majorDx_;
  const std::ptrdiff_t minor = std::ptrdiff_t(minorDy_) * stride + minorDx_;
  std::int64_t err = err_;
  const std::int64_t add = errAdd_, wrap = errWrap_;
  for (std::int64_t n = remaining_; n > 0; --n) {
    words[at] = value;
    at += major;
    err += add;
    // A branch, not a masked step: the masks make every step wait for the
    // one before, and the branch is mostly foreseen (a line's minor steps
    // come at a steady rhythm).
    if (err >= wrap) {
      err -= wrap;
      at += minor;
    }
  }
  remaining_ = 0;
}

}  // namespace lumora
