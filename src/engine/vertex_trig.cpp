#include "engine/vertex_trig.h"

#include <array>
#include <cstdint>

#include "base/uint128.h"

namespace lumora {

namespace {

// pi/2 with the unit's 66-bit pi, in units of 2^-65: 0xC90FDAA22168C234C x
// 2^-66 / 2 = 0x3243F6A8885A308D3 x 2^-65.
constexpr UInt128 kHalfPi(0x3, 0x243F6A8885A308D3);
constexpr int kHalfPiScale = 65;

// floor(2^129 / kHalfPi), 64 bits: estimates the quotient of the reduction.
constexpr std::uint64_t ReciprocalOfHalfPi() {
  UInt128 rem;
  std::uint64_t q = 0;
  for (int bit = 129; bit >= 0; --bit) {
    rem = (rem << 1) | UInt128(bit == 129 ? 1 : 0);
    if (rem >= kHalfPi) {
      rem = rem - kHalfPi;
      if (bit < 64) q |= std::uint64_t{1} << bit;
    }
  }
  return q;
}
constexpr std::uint64_t kHalfPiReciprocal = ReciprocalOfHalfPi();

// floor(2^128 / n!) at index n, for n = 2..34 (1/0! and 1/1! do not fit in
// a fraction; their entries stay unused). Dividing the floor by n again is
// still the floor of the whole quotient.
constexpr int kLastFactorial = 34;
constexpr std::array<UInt128, kLastFactorial + 1> InverseFactorials() {
  std::array<UInt128, kLastFactorial + 1> c{};
  c[2] = UInt128(std::uint64_t{1} << 63, 0);
  for (int n = 3; n <= kLastFactorial; ++n)
    c[n] = DivSmall(c[n - 1], static_cast<std::uint32_t>(n));
  return c;
}
constexpr std::array<UInt128, kLastFactorial + 1> kInverseFactorial = InverseFactorials();

// A reduced argument r = m x 2^(exponent - 128), m a 128-bit fraction with
// its top bit set (so r = 0 has m = 0), 0 <= r <= pi/4.
struct Fraction {
  UInt128 m;
  std::int32_t exponent = 0;
};

Fraction Normalized(UInt128 v, std::int32_t exponent) {
  if (v == UInt128()) return Fraction{};
  const int length = BitLength(v);
  return Fraction{v << (128 - length), exponent + length};
}

// sin r and cos r for 0 <= r <= pi/4, from the Taylor series in 128-bit
// fixed point: sin r = r (1 - r^2 t), t = 1/3! - r^2/5! + ..., and
// cos r = 1 - r^2 u, u = 1/2! - r^2/4! + ..., up to the terms of 1/33! and
// 1/34!; the first term left out is below 2^-140. Each is rounded once to 64
// bits.
SineCosine SinCosOfReduced(const Fraction& r, bool negative) {
  SineCosine result;
  if (r.m == UInt128()) {
    result.sin = Extended::FromInt(0);
    result.sin.negative = negative;
    result.cos = Extended::FromInt(1);
    return result;
  }
  // z = r^2 in fixed point (r^2 = m^2 x 2^(2 exponent - 256)).
  const int shift = -2 * r.exponent;
  const UInt128 z = MulHigh(r.m, r.m) >> shift;

  UInt128 t = kInverseFactorial[kLastFactorial - 1];
  for (int n = kLastFactorial - 3; n >= 3; n -= 2) t = kInverseFactorial[n] - MulHigh(z, t);
  const UInt128 s = r.m - MulHigh(r.m, MulHigh(z, t));
  result.sin = Extended::Rounded(negative, s, r.exponent - 128);

  UInt128 u = kInverseFactorial[kLastFactorial];
  for (int n = kLastFactorial - 2; n >= 2; n -= 2) u = kInverseFactorial[n] - MulHigh(z, u);
  const UInt128 d = MulHigh(z, u);
  // 1 - d; d = 0 leaves exactly 1, which no 128-bit fraction holds.
  result.cos =
      d == UInt128() ? Extended::FromInt(1) : Extended::Rounded(false, UInt128() - d, -128);
  return result;
}

// Pi rounded to the 64-bit significand of the extended format, the value
// the x87 FLDPI instruction loads.
constexpr Extended kPi{false, 0xC90FDAA22168C235, -62};

}  // namespace

SineCosine VertexSinCos(const Extended& radians) {
  const Extended& x = radians;
  // |x| >= 2^63: out of range, the operand stays as it is.
  if (!x.IsZero() && x.exponent >= 0) return SineCosine{x, x};

  // |x| = q (pi/2) + r with the quotient q to nearest, so |r| <= pi/4, in
  // units of 2^-65. Below 1/2 there is nothing to reduce (and the units
  // would not hold x exactly); from 1/2 on |x| x 2^65 is an integer below
  // 2^128.
  std::uint64_t quadrant = 0;
  bool reducedNegative = false;
  Fraction r;
  if (x.IsZero() || x.exponent + 64 < 0) {
    r = Normalized(UInt128(x.significand), x.exponent);
  } else {
    const int shift = x.exponent + kHalfPiScale;  // 1..64
    const UInt128 scaled = UInt128(x.significand) << shift;
    // The estimate is the true floor less at most 2 (the reciprocal is a
    // floor, and so is the product's); the loop takes it the rest of the way.
    std::uint64_t q = (MulWide(x.significand, kHalfPiReciprocal) >> (129 - shift)).lo;
    // q x pi/2 <= |x| x 2^65 < 2^128, so the high word's product fits.
    UInt128 rest = scaled - (MulWide(q, kHalfPi.lo) + UInt128(q * kHalfPi.hi, 0));
    while (rest >= kHalfPi) {
      rest = rest - kHalfPi;
      ++q;
    }
    // To nearest: past half of pi/2, the next multiple is closer.
    if (rest + rest > kHalfPi) {
      rest = kHalfPi - rest;
      reducedNegative = true;
      ++q;
    }
    quadrant = q & 3;
    r = Normalized(rest, -kHalfPiScale);
  }

  const SineCosine reduced = SinCosOfReduced(r, reducedNegative);
  // sin and cos of |x| from those of r, by quadrant; then the sign of x.
  SineCosine result;
  switch (quadrant) {
    case 0:
      result = reduced;
      break;
    case 1:
      result = SineCosine{reduced.cos, -reduced.sin};
      break;
    case 2:
      result = SineCosine{-reduced.sin, -reduced.cos};
      break;
    default:
      result = SineCosine{-reduced.cos, reduced.sin};
      break;
  }
  if (x.negative) result.sin = -result.sin;
  return result;
}

Extended VertexAngle(std::int32_t p, double angleStep) {
  return Extended::FromInt(p) * Extended::FromDouble(angleStep) * kPi / Extended::FromInt(180);
}

std::int32_t VertexOffset(const Extended& sinOrCos, std::int32_t radius) {
  return RoundToInt32(sinOrCos * Extended::FromInt(radius));
}

}  // namespace lumora
