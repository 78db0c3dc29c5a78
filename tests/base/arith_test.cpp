/*
 * Pins down the base arithmetic at its edges: 32-bit integer operations that wrap, integer
 * division with its remainder, division of doubles, and rounding to a 32-bit integer. Longer sets
 * of operands stand in tables beside their expected results, and the loops over them name the row
 * that failed. Operations that must fail run in a lambda handed to ErrorOf, whose result is
 * compared with the expected message.
 */
#include "base/arith.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "base/error.h"
#include "error_of.h"

namespace lumora::arith {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(Arith, WrapAroundAtTheEdges) {
  EXPECT_EQ(WrapAdd(kMax, 1), kMin);
  EXPECT_EQ(WrapAdd(kMin, -1), kMax);
  EXPECT_EQ(WrapAdd(-5, 3), -2);
  EXPECT_EQ(WrapSub(kMin, 1), kMax);
  // 0 - kMin would be 2^31, one more than kMax, so it wraps back to kMin; WrapNeg(kMin) below
  // meets the same limit.
  EXPECT_EQ(WrapSub(0, kMin), kMin);
  EXPECT_EQ(WrapMul(65536, 65536), 0);
  // The true product is 4294967294, and taking away 2^32 leaves -2. In the same way 800000000 * 3
  // is 2400000000, which becomes -1894967296.
  EXPECT_EQ(WrapMul(kMax, 2), -2);
  EXPECT_EQ(WrapMul(-7, 6), -42);
  EXPECT_EQ(WrapMul(800000000, 3), -1894967296);
  EXPECT_EQ(WrapNeg(kMin), kMin);
  EXPECT_EQ(WrapNeg(kMax), -kMax);
}

struct DivModCase {
  std::int32_t a, b, div, mod;
};

// A stored DWORD's bits read as the signed value the registry means.
TEST(Arith, ToSignedReadsTheBitsAsTwosComplement) {
  EXPECT_EQ(ToSigned(0u), 0);
  EXPECT_EQ(ToSigned(0x7FFFFFFFu), kMax);
  EXPECT_EQ(ToSigned(0x80000000u), kMin);
  EXPECT_EQ(ToSigned(0xFFFFFFFEu), -2);
  EXPECT_EQ(ToSigned(0xFFFFFFFFu), -1);
}

TEST(Arith, DivTruncatesAndModTakesTheSignOfTheDividend) {
  // Each row keeps a = b * div + mod; for -7 and 2 that is 2 * -3 - 1. For kMin and -1 the true
  // quotient 2^31 has no 32-bit value, so it wraps to kMin with remainder 0; the built-in
  // operators leave that case undefined.
  const DivModCase cases[] = {
      {7, 2, 3, 1},        {-7, 2, -3, -1},      {7, -2, -3, 1},         {-7, -2, 3, -1},
      {-1, 5, 0, -1},      {-1, 2, 0, -1},       {-1, 1, -1, 0},         {0, 3, 0, 0},
      {kMin, -1, kMin, 0}, {kMax, -1, -kMax, 0}, {kMin, 2, kMin / 2, 0}, {kMin, kMax, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
    EXPECT_EQ(Div(c.a, c.b), c.div);
    EXPECT_EQ(Mod(c.a, c.b), c.mod);
  }
}

TEST(Arith, IntegerDivisionByZeroThrows) {
  EXPECT_EQ(ErrorOf([] { Div(1, 0); }), "Division by zero");
  EXPECT_EQ(ErrorOf([] { Mod(-1, 0); }), "Division by zero");
  EXPECT_EQ(ErrorOf([] { Div(0, 0); }), "Division by zero");
}

TEST(Arith, FloatDivision) {
  EXPECT_DOUBLE_EQ(FloatDiv(360, 8), 45.0);
  EXPECT_EQ(FloatDiv(360, 7), 360.0 / 7);
  EXPECT_EQ(FloatDiv(-1, 3), -1.0 / 3);
  // A zero divisor of either sign counts as division by zero when the dividend is not zero; 0 / 0
  // is reported with a different message.
  EXPECT_EQ(ErrorOf([] { FloatDiv(360, 0); }), "Floating point division by zero");
  EXPECT_EQ(ErrorOf([] { FloatDiv(-1, -0.0); }), "Floating point division by zero");
  EXPECT_EQ(ErrorOf([] { FloatDiv(0, 0); }), "Invalid floating point operation");
}

// The quotient is rounded to 64 bits first and then to the double, as the x87
// unit stores it; for these counts that differs from one rounding (360.0 / n)
// in the last bit, either way.
TEST(Arith, FloatDivisionRoundsTwiceAsTheX87UnitDoes) {
  const std::pair<double, double> cases[] = {
      {11371, 0x1.035ac0664d0a8p-5},  // 360.0 / 11371 is ...a7p-5
      {17675, 0x1.4db48a2cc1368p-6},  // 360.0 / 17675 is ...69p-6
      {-11371, -0x1.035ac0664d0a8p-5},
  };
  for (const auto& [n, quotient] : cases) {
    EXPECT_EQ(FloatDiv(360, n), quotient) << n;
    // Proves that the row tells the two ways of rounding apart. With a count where both agree, a
    // plain division would pass too.
    EXPECT_NE(360.0 / n, quotient) << n;
  }
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Infinity or NaN as an operand is not an error in itself and gives the usual IEEE result;
  // infinity over infinity is the one that throws here.
  EXPECT_EQ(FloatDiv(kInf, -2), -kInf);
  EXPECT_EQ(FloatDiv(3, kInf), 0.0);
  EXPECT_TRUE(std::isnan(FloatDiv(std::nan(""), 2)));
  EXPECT_EQ(ErrorOf([] { FloatDiv(kInf, kInf); }), "Invalid floating point operation");
}

struct RoundCase {
  long double x;
  std::int32_t expected;
};

TEST(Arith, RoundGoesToNearestWithTiesToEven) {
  // The rounding to even comes first and the cut to 32 bits second: -4294967296.5 is a tie that
  // goes to -2^32, whose low 32 bits are 0.
  const RoundCase cases[] = {
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {3.5L, 4},
      {-0.5L, 0},
      {-1.5L, -2},
      {-2.5L, -2},
      {0.49999L, 0},
      {0.50001L, 1},
      {-47.02L, -47},
      {499.5L, 500},
      {500.5L, 500},
      {213.333L, 213},
      {-0.0L, 0},
      {2147483647.0L, kMax},
      {-2147483648.0L, kMin},
      // Beyond 32 bits the 64-bit result wraps around.
      {2147483648.0L, kMin},
      {4294967301.0L, 5},
      {-4294967296.5L, 0},
      {-9223372036854775808.0L, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(c.x)));
    EXPECT_EQ(Round(c.x), c.expected);
  }
}

TEST(Arith, RoundRejectsWhatHasNo64BitValue) {
  // The range is not symmetric and is judged after rounding: -2^63 is accepted in the table above,
  // while 2^63 is refused.
  const long double bad[] = {
      std::numeric_limits<long double>::quiet_NaN(),
      std::numeric_limits<long double>::infinity(),
      -std::numeric_limits<long double>::infinity(),
      9223372036854775808.0L,  // 2^63
      9223372036854775807.5L,  // ties to even up to 2^63
      // -2^63 - 1, or where long double is a double, the next value below -2^63
      std::min(-9223372036854775809.0L, std::nextafter(-0x1p63L, -1e30L)),
      1e30L,
  };
  for (long double x : bad) {
    SCOPED_TRACE(std::to_string(static_cast<double>(x)));
    EXPECT_EQ(ErrorOf([x] { Round(x); }), "Invalid floating point operation");
  }
}

}  // namespace
}  // namespace lumora::arith
