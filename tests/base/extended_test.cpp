/*
 * Checks a floating-point number kept in software as a sign, a 64-bit significand and a binary
 * exponent, with the rounding of the x87 unit. Tables of worked results cover conversion,
 * multiplication, division and the two ways out, to a double and to a 32-bit integer. The last
 * test then draws random operands and compares the same operations with the processor's own unit,
 * where there is one. Infinity, NaN and results out of range on the way to an integer are expected
 * as errors, not as values.
 */
#include "base/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/arith.h"
#include "error_of.h"
#include "sample_stream.h"
#include "x87_oracle.h"

namespace lumora {
namespace {

constexpr const char* kInvalidOp = "Invalid floating point operation";

// Takes the significand first, unlike the braces of Extended, which begin with the sign. The value
// is significand * 2^exponent, so X(1ull << 63, -63) is 1. Nothing is normalised here: a value
// other than zero must be written with its top bit set, or it will not equal a computed result.
Extended X(std::uint64_t significand, std::int32_t exponent, bool negative = false) {
  return Extended{negative, significand, exponent};
}

TEST(Extended, ConversionsAreExact) {
  EXPECT_EQ(Extended::FromInt(0), X(0, 0));
  EXPECT_EQ(Extended::FromInt(1), X(1ull << 63, -63));
  // 180 is 0xB4; moved up 56 bits it reaches the top of the significand, and the exponent -56
  // takes the shift back.
  EXPECT_EQ(Extended::FromInt(-180), X(0xB400000000000000, -56, true));
  // The magnitude 2^63 does not fit a signed 64-bit integer but is exact as a significand, so the
  // sign has to be split off without overflow.
  EXPECT_EQ(Extended::FromInt(std::numeric_limits<std::int64_t>::min()), X(1ull << 63, 0, true));
  EXPECT_EQ(Extended::FromInt(std::numeric_limits<std::int64_t>::max()), X(0xFFFFFFFFFFFFFFFE, -1));
  EXPECT_EQ(Extended::FromDouble(-1.5), X(0xC000000000000000, -63, true));
  // The smallest subnormal is 2^-1074, that is 2^63 * 2^-1137. A subnormal double is normalised
  // here like any other value, since this exponent has room to spare.
  EXPECT_EQ(Extended::FromDouble(std::numeric_limits<double>::denorm_min()), X(1ull << 63, -1137));
  EXPECT_EQ(Extended::FromDouble(0x1.8p-1070), X(0xC000000000000000, -1133));
  EXPECT_EQ(Extended::FromDouble(std::numeric_limits<double>::max()), X(0xFFFFFFFFFFFFF800, 960));
  EXPECT_TRUE(Extended::FromDouble(-0.0).negative);
  EXPECT_TRUE(Extended::FromDouble(-0.0).IsZero());
  EXPECT_EQ(ErrorOf([] { Extended::FromDouble(std::numeric_limits<double>::infinity()); }),
            kInvalidOp);
  EXPECT_EQ(ErrorOf([] { Extended::FromDouble(std::nan("")); }), kInvalidOp);
}

// Exact results worked out with rational arithmetic, rounded to 64 bits.
TEST(Extended, MultiplyRoundsToNearestWithTiesToEven) {
  struct Case {
    const char* what;
    Extended a, b, product;
  };
  // The full product has up to 128 bits, of which 64 are kept. In the first row the part kept
  // would end in 1.5, halfway between 1 and 2, and goes to the even 2; in the second it ends in
  // 4.5 and goes to 4. In the row that reaches a power of two, rounding carries out of the 64
  // bits, so the significand falls back to 2^63 and the exponent goes up by one.
  const Case cases[] = {
      {"tie, rounds up to even", X(0xC000000000000000, 0), X(0x8000000000000001, 0),
       X(0xC000000000000002, 63)},
      {"tie, stays even", X(0xC000000000000000, 0), X(0x8000000000000003, 0),
       X(0xC000000000000004, 63)},
      {"just above a tie", X(0xC000000000000001, 0), X(0x8000000000000001, 0),
       X(0xC000000000000003, 63)},
      {"below half", X(0x8000000000000001, 0), X(0x8000000000000001, 0), X(0x8000000000000002, 63)},
      {"rounds up to the next power of two", X(0x8000000000000001, 0), X(0xFFFFFFFFFFFFFFFE, 0),
       X(0x8000000000000000, 64)},
      {"signs and exponents", X(0xC000000000000000, -10, true), X(0x8000000000000000, 5, true),
       X(0xC000000000000000, 58)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a * c.b, c.product);
    EXPECT_EQ(c.b * c.a, c.product);
  }
  // The sign comes from both operands even when the product is zero, so this is a negative zero.
  EXPECT_TRUE((Extended::FromInt(-3) * Extended::FromInt(0)).negative);
}

TEST(Extended, DivideRoundsOnWhatRemains) {
  struct Case {
    std::int64_t a, b;
    Extended quotient;
  };
  // 2^65 / 3 ends in two thirds, so the last digit of 1 / 3 is rounded up from A to B. 2 / 3 has
  // the same significand with the exponent one higher. For -5 / 7 what remains is below half, and
  // the significand stays as cut.
  const Case cases[] = {
      {1, 3, X(0xAAAAAAAAAAAAAAAB, -65)},        {2, 3, X(0xAAAAAAAAAAAAAAAB, -64)},
      {1, 10, X(0xCCCCCCCCCCCCCCCD, -67)},       {360, 7, X(0xCDB6DB6DB6DB6DB7, -58)},
      {-5, 7, X(0xB6DB6DB6DB6DB6DB, -64, true)}, {180, 180, X(1ull << 63, -63)},
      {-360, -8, X(0xB400000000000000, -58)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extended::FromInt(c.a) / Extended::FromInt(c.b), c.quotient) << c.a << " / " << c.b;
  }
  // The largest significand over the next-to-smallest: the remainder
  // carries out of 64 bits while it is doubled.
  EXPECT_EQ(X(0xFFFFFFFFFFFFFFFF, 0) / X(0x8000000000000001, 0), X(0xFFFFFFFFFFFFFFFD, -63));
  EXPECT_EQ(ErrorOf([] { Extended::FromInt(1) / Extended::FromInt(0); }),
            "Floating point division by zero");
  EXPECT_EQ(ErrorOf([] { Extended::FromInt(0) / Extended::FromInt(0); }), kInvalidOp);
  EXPECT_TRUE((Extended::FromInt(0) / Extended::FromInt(-2)).negative);
}

TEST(Extended, ToDoubleRoundsToFiftyThreeBitsWithSubnormalsAndInfinity) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Extended x;
    double value;
  };
  // A double keeps 53 of the 64 bits, so the low 11 are rounded away: one step is 0x800 and a tie
  // is 0x400. 0x...C00 is one and a half steps and goes to the even two, which is 1 + 2^-51. Below
  // the normal range fewer bits remain, and the tie moves up accordingly.
  const Case cases[] = {
      {"tie, stays even", X(0x8000000000000400, -63), 1.0},
      {"tie, rounds up to even", X(0x8000000000000C00, -63), 0x1.0000000000002p0},
      {"just above a tie", X(0x8000000000000401, -63), 0x1.0000000000001p0},
      {"negative", X(0xC000000000000000, -63, true), -1.5},
      {"largest double", X(0xFFFFFFFFFFFFFBFF, 960), std::numeric_limits<double>::max()},
      {"a tie above the largest: infinity", X(0xFFFFFFFFFFFFFC00, 960), kInf},
      {"beyond the range", X(1ull << 63, 2000, true), -kInf},
      {"the smallest normal, rounded up to", X(0xFFFFFFFFFFFFFFFF, -1086),
       std::numeric_limits<double>::min()},
      {"a subnormal, exact", X(0xC000000000000000, -1133), 0x1.8p-1070},
      {"three quarters of the smallest subnormal", X(0xC000000000000000, -1138),
       std::numeric_limits<double>::denorm_min()},
      {"half the smallest subnormal: a tie, to zero", X(1ull << 63, -1138), 0.0},
      {"far below", X(1ull << 63, -5000), 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ToDouble(c.x), c.value);
    // Zeros of either sign compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(ToDouble(c.x)), c.x.negative);
  }
}

TEST(Extended, RoundToInt32GoesToEvenAndWrapsLikeArithRound) {
  struct Case {
    Extended x;
    std::int32_t value;
  };
  // The value is first rounded to a 64-bit integer, then its low 32 bits are read as signed: 2^32
  // + 3 gives 3, and 2^63 - 2 gives -2.
  const Case cases[] = {
      {Extended::FromDouble(0.5), 0},
      {Extended::FromDouble(1.5), 2},
      {Extended::FromDouble(2.5), 2},
      {Extended::FromDouble(-2.5), -2},
      {Extended::FromDouble(-3.5), -4},
      {X(0x8000000000000001, -64), 1},         // 0.5 + 2^-64
      {X(0xFFFFFFFFFFFFFFFF, -65), 0},         // 0.5 - 2^-65
      {X(0xA000000000000001, -62, true), -3},  // -2.5 - 2^-62
      {X(1ull << 63, -70), 0},
      {Extended::FromDouble(2147483648.0), std::numeric_limits<std::int32_t>::min()},
      {Extended::FromDouble(4294967299.0), 3},
      {Extended::FromInt(std::numeric_limits<std::int64_t>::min()), 0},
      {Extended::FromInt(std::numeric_limits<std::int64_t>::max() - 1), -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.x));
    EXPECT_EQ(RoundToInt32(c.x), c.value);
  }
  EXPECT_EQ(ErrorOf([] { RoundToInt32(X(1ull << 63, 0)); }), kInvalidOp);
  // This is 2^63 - 0.5, a tie that rounds to the even 2^63 and so leaves the signed 64-bit range.
  EXPECT_EQ(ErrorOf([] { RoundToInt32(X(0xFFFFFFFFFFFFFFFF, -1)); }), kInvalidOp);
  EXPECT_EQ(ErrorOf([] { RoundToInt32(X(1ull << 63, 1, true)); }), kInvalidOp);
}

// The unit's own arithmetic on random operands: every result bit for bit.
// The significands are drawn with long runs of ones and zeros too, where the
// roundings sit next to ties.
TEST(ExtendedX87, ArithmeticEqualsTheUnitBitForBit) {
  if (!x87::kAvailable) GTEST_SKIP() << "no x87 unit on this processor";
#ifdef LUMORA_TEST_HAS_X87
  // The precision of the x87 unit can be set lower than 64 bits. The comparison would then mean
  // nothing, so the test stops here.
  ASSERT_TRUE(x87::RoundsToSixtyFourBits());
  SampleStream stream{32};
  auto draw = [&stream] {
    // The top bit is forced on because operands must be normalised. The masks below cover at most
    // the low 63 bits, so a run of zeros cannot clear it again.
    std::uint64_t s = stream.Next() | (1ull << 63);
    const std::uint64_t kind = stream.Next() % 4;
    if (kind == 1) s |= (1ull << (stream.Next() % 64)) - 1;     // a run of ones
    if (kind == 2) s &= ~((1ull << (stream.Next() % 64)) - 1);  // a run of zeros
    // Exponents run from -163 to 36, which puts magnitudes between 2^-100 and 2^100. Products and
    // quotients therefore stay well inside the normal range of a double.
    return X(s, static_cast<std::int32_t>(stream.Next() % 200) - 163, (stream.Next() & 1) != 0);
  };
  int failures = 0;
  // Stops after about ten wrong products or quotients, so that a broken operation does not flood
  // the log.
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    const Extended a = draw(), b = draw();
    const long double la = x87::ToLongDouble(a), lb = x87::ToLongDouble(b);
    const long double product = la * lb, quotient = la / lb;
    const Extended want[] = {x87::FromLongDouble(product), x87::FromLongDouble(quotient)};
    const Extended got[] = {a * b, a / b};
    for (int k = 0; k < 2; ++k) {
      if (got[k] != want[k]) {
        ++failures;
        ADD_FAILURE() << (k == 0 ? "product" : "quotient") << " of " << testing::PrintToString(a)
                      << " and " << testing::PrintToString(b) << ": "
                      << testing::PrintToString(got[k]) << ", the unit "
                      << testing::PrintToString(want[k]);
      }
    }
    // A second rounding, from 64 bits to 53, done by the processor on its own product.
    const double narrowed = static_cast<double>(product);
    EXPECT_EQ(ToDouble(a * b), narrowed) << testing::PrintToString(a * b);
    // Values around the 32-bit range, half of them exact ties.
    const Extended near = X(a.significand & ((stream.Next() & 1) ? ~0ull : ~0ull << 30),
                            static_cast<std::int32_t>(stream.Next() % 34) - 64, a.negative);
    // The exponents of near run from -64 to -31, so its magnitude lies between 0.5 and 2^33: large
    // enough to wrap in 32 bits, yet far from 2^63, where both sides would throw.
    EXPECT_EQ(RoundToInt32(near), arith::Round(x87::ToLongDouble(near)))
        << testing::PrintToString(near);
  }
#endif
}

}  // namespace
}  // namespace lumora
