#pragma once
#include <cstdint>

#include "base/uint128.h"

namespace lumora {

// A number in the extended format of the x87 unit (the 80-bit type that the
// 32-bit Windows compilers call Extended), computed with integers so that
// every build, on every processor, gets the bits the unit gets: a sign, a
// 64-bit significand and an exponent, value = significand x 2^exponent.
// Every operation rounds its exact result once to the 64-bit significand, to
// nearest with ties to even, as the unit does with its precision control at
// 64 bits. The exponent is a plain integer: it never over- or underflows for
// the values the program forms, so there are no denormals here. Only finite
// values exist.
struct Extended {
  bool negative = false;
  std::uint64_t significand = 0;  // top bit set; 0 for zero
  std::int32_t exponent = 0;

  static Extended FromInt(std::int64_t value);
  // Exact. Throws Error("Invalid floating point operation") for an infinity
  // or a NaN, which have no place in the arithmetic modelled here.
  static Extended FromDouble(double value);

  bool IsZero() const { return significand == 0; }

  // From an exact magnitude: v x 2^exponent, plus a little more when sticky
  // (bits below v that are not all zero), rounded to 64 bits.
  static Extended Rounded(bool negative, UInt128 v, std::int32_t exponent, bool sticky = false);
};

bool operator==(const Extended& a, const Extended& b);
inline bool operator!=(const Extended& a, const Extended& b) { return !(a == b); }

Extended operator-(Extended a);
Extended operator*(const Extended& a, const Extended& b);
// Throws Error("Floating point division by zero") when b is 0 and a is not,
// Error("Invalid floating point operation") for 0 / 0.
Extended operator/(const Extended& a, const Extended& b);

// The nearest double, ties to even (a subnormal where it is that small, an
// infinity where it is too large): the unit's store to a 64-bit variable.
double ToDouble(const Extended& x);

// The nearest integer, ties to even, as a 64-bit value narrowed to 32 bits by
// wrap-around, like arith::Round. Throws Error("Invalid floating point
// operation") outside the 64-bit range.
std::int32_t RoundToInt32(const Extended& x);

}  // namespace lumora
