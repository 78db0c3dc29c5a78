#include "base/arith.h"

#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/extended.h"

namespace lumora::arith {

namespace {

constexpr const char* kDivByZero = "Division by zero";
constexpr const char* kFloatDivByZero = "Floating point division by zero";
constexpr const char* kInvalidOp = "Invalid floating point operation";

}  // namespace

// Well defined in C++17 by going through the value range explicitly.
std::int32_t ToSigned(std::uint32_t u) {
  if (u <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return static_cast<std::int32_t>(u);
  }
  return static_cast<std::int32_t>(u - 0x80000000u) + std::numeric_limits<std::int32_t>::min();
}

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return ToSigned(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return ToSigned(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
  return ToSigned(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int32_t WrapNeg(std::int32_t a) { return ToSigned(0u - static_cast<std::uint32_t>(a)); }

std::int32_t Div(std::int32_t a, std::int32_t b) {
  if (b == 0) throw Error(kDivByZero);
  if (b == -1) return WrapNeg(a);  // INT32_MIN / -1 would overflow
  return a / b;
}

std::int32_t Mod(std::int32_t a, std::int32_t b) {
  if (b == 0) throw Error(kDivByZero);
  if (b == -1) return 0;  // INT32_MIN % -1 would overflow
  return a % b;
}

double FloatDiv(double a, double b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw Error(kInvalidOp);
    throw Error(kFloatDivByZero);
  }
  if (std::isinf(a) && std::isinf(b)) throw Error(kInvalidOp);
  // An infinity, a NaN or a zero gives its quotient exactly.
  if (!std::isfinite(a) || !std::isfinite(b) || a == 0) return a / b;
  // Formed in extended precision and then stored as a double, the way the
  // x87 unit computes it: rounded to 64 bits and then to 53, which can differ
  // from one rounding to 53.
  return ToDouble(Extended::FromDouble(a) / Extended::FromDouble(b));
}

std::int32_t Round(long double x) {
  if (!std::isfinite(x)) throw Error(kInvalidOp);
  // Explicit ties-to-even, independent of the current rounding mode. The
  // fractional part x - floor(x) is always exact.
  long double r = std::floor(x);
  const long double frac = x - r;
  if (frac > 0.5L || (frac == 0.5L && std::fmod(r, 2.0L) != 0)) r += 1;
  constexpr long double kTwo63 = 9223372036854775808.0L;
  if (r >= kTwo63 || r < -kTwo63) throw Error(kInvalidOp);
  const auto wide = static_cast<std::int64_t>(r);
  return ToSigned(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

}  // namespace lumora::arith
