#include "base/extended.h"

#include <cstring>
#include <limits>

#include "base/error.h"

namespace lumora {

namespace {

constexpr const char* kInvalidOp = "Invalid floating point operation";
constexpr const char* kFloatDivByZero = "Floating point division by zero";

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

Extended Zero(bool negative) {
  Extended z;
  z.negative = negative;
  return z;
}

// significand / 2^drop rounded to nearest, ties to even (0 <= drop <= 64).
std::uint64_t ShiftRounded(std::uint64_t significand, int drop) {
  if (drop == 0) return significand;
  const std::uint64_t kept = drop == 64 ? 0 : significand >> drop;
  const std::uint64_t rest = drop == 64 ? significand : significand - (kept << drop);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  return rest > half || (rest == half && (kept & 1) != 0) ? kept + 1 : kept;
}

}  // namespace

Extended Extended::Rounded(bool negative, UInt128 v, std::int32_t exponent, bool sticky) {
  if (v == UInt128()) return Zero(negative);
  const int length = BitLength(v);
  Extended x;
  x.negative = negative;
  if (length <= 64) {
    // Exact in 64 bits; a sticky remainder adds less than half of the last
    // place, so it rounds down.
    x.significand = v.lo << (64 - length);
    x.exponent = exponent - (64 - length);
    return x;
  }
  const int drop = length - 64;
  std::uint64_t top = (v >> drop).lo;
  const UInt128 rest = LowBits(v, drop);
  const UInt128 half = UInt128(1) << (drop - 1);
  const bool up = rest > half || (rest == half && (sticky || (top & 1) != 0));
  x.exponent = exponent + drop;
  if (up && ++top == 0) {
    top = kTopBit;  // rounded up to the next power of two
    ++x.exponent;
  }
  x.significand = top;
  return x;
}

Extended Extended::FromInt(std::int64_t value) {
  const bool negative = value < 0;
  // Two's complement magnitude, defined for INT64_MIN too.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return Rounded(negative, UInt128(magnitude), 0);
}

Extended Extended::FromDouble(double value) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value, "double is the 64-bit format");
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) throw Error(kInvalidOp);
  if (biased == 0) return Rounded(negative, UInt128(fraction), -1074);  // zero or subnormal
  return Rounded(negative, UInt128(fraction | (std::uint64_t{1} << 52)), biased - 1075);
}

bool operator==(const Extended& a, const Extended& b) {
  return a.negative == b.negative && a.significand == b.significand &&
         (a.IsZero() || a.exponent == b.exponent);
}

Extended operator-(Extended a) {
  a.negative = !a.negative;
  return a;
}

Extended operator*(const Extended& a, const Extended& b) {
  const bool negative = a.negative != b.negative;
  if (a.IsZero() || b.IsZero()) return Zero(negative);
  return Extended::Rounded(negative, MulWide(a.significand, b.significand),
                           a.exponent + b.exponent);
}

Extended operator/(const Extended& a, const Extended& b) {
  const bool negative = a.negative != b.negative;
  if (b.IsZero()) throw Error(a.IsZero() ? kInvalidOp : kFloatDivByZero);
  if (a.IsZero()) return Zero(negative);
  // Long division of the significands, one quotient bit at a time: the
  // integer bit, then 66 fraction bits (two more than the result keeps),
  // and whether anything remains.
  constexpr int kFractionBits = 66;
  const std::uint64_t d = b.significand;
  std::uint64_t rem = a.significand;
  UInt128 q;
  if (rem >= d) {
    rem -= d;
    q = UInt128(1);
  }
  for (int i = 0; i < kFractionBits; ++i) {
    // rem < d < 2^64; twice it may carry out of 64 bits, and then it is
    // certainly at least d (the wrapped subtraction is still exact).
    const bool carry = (rem & kTopBit) != 0;
    rem <<= 1;
    const bool bit = carry || rem >= d;
    if (bit) rem -= d;
    q = (q << 1) | UInt128(bit ? 1 : 0);
  }
  return Extended::Rounded(negative, q, a.exponent - b.exponent - kFractionBits, rem != 0);
}

double ToDouble(const Extended& x) {
  std::uint64_t bits = x.negative ? kTopBit : 0;
  if (!x.IsZero()) {
    // The value lies in [2^top, 2^(top + 1)); a double keeps 53 bits of it
    // down to 2^-1074, fewer below 2^-1022.
    const std::int64_t top = std::int64_t{x.exponent} + 63;
    const std::int64_t keep = top >= -1022 ? 53 : top + 1075;
    // The kept bits, rounded; nothing is kept below half the smallest
    // subnormal.
    const std::uint64_t m =
        keep >= 0 ? ShiftRounded(x.significand, static_cast<int>(64 - keep)) : 0;
    if (top >= -1022) {
      // m is in [2^52, 2^53]; adding it to the exponent field less one
      // carries a rounding up to 2^53 into the exponent.
      const std::int64_t field = top + 1023;
      if (field >= 0x7FF) {
        bits |= std::uint64_t{0x7FF} << 52;  // too large: infinity
      } else {
        const std::uint64_t magnitude = (static_cast<std::uint64_t>(field - 1) << 52) + m;
        bits |= magnitude >= (std::uint64_t{0x7FF} << 52) ? std::uint64_t{0x7FF} << 52 : magnitude;
      }
    } else {
      // A subnormal: its bits are m itself, and a rounding up to 2^52 is the
      // smallest normal.
      bits |= m;
    }
  }
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int32_t RoundToInt32(const Extended& x) {
  std::uint64_t magnitude = 0;
  if (!x.IsZero() && x.exponent >= 0) {
    // At least 2^63: only -2^63 itself is in range.
    if (!(x.negative && x.significand == kTopBit && x.exponent == 0)) throw Error(kInvalidOp);
    magnitude = kTopBit;
  } else if (!x.IsZero() && x.exponent > -65) {
    magnitude = ShiftRounded(x.significand, -x.exponent);
    if (magnitude > kTopBit || (magnitude == kTopBit && !x.negative)) throw Error(kInvalidOp);
  }
  // Below 2^-1 in magnitude it is 0. The low 32 bits of the two's complement
  // are the narrowed value.
  const std::uint32_t low = static_cast<std::uint32_t>(x.negative ? 0 - magnitude : magnitude);
  if (low <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return static_cast<std::int32_t>(low);
  }
  return static_cast<std::int32_t>(low - 0x80000000u) + std::numeric_limits<std::int32_t>::min();
}

}  // namespace lumora
