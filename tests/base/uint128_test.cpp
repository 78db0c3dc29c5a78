/*
 * Checks an unsigned 128-bit integer held as two 64-bit halves, hi and lo, written in that order.
 * The operands are chosen so that carries, borrows, remainders and shifted bits have to cross from
 * one half to the other. Results are compared with fixed constants, and the multiplications are
 * run in both operand orders.
 */
#include "base/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <ostream>

namespace lumora {

// GoogleTest finds this printer through the namespace of the argument's type, so it stands in
// lumora and not in the unnamed namespace below. A width holds for one output only and is set
// again for lo, whose leading zeros would otherwise be lost: UInt128(1, 0) prints as
// 0x0000000000000001'0000000000000000.
static void PrintTo(UInt128 v, std::ostream* os) {
  *os << std::hex << std::setfill('0') << "0x" << std::setw(16) << v.hi << "'" << std::setw(16)
      << v.lo << std::dec;
}

namespace {

// Products whose partial products carry across every 32-bit column; the
// expected values were worked out with arbitrary-precision integers.
TEST(UInt128, MulWideKeepsEveryCarry) {
  struct Case {
    std::uint64_t a, b;
    UInt128 product;
  };
  // The first row is (2^64 - 1)^2 = 2^128 - 2^65 + 1, hence a high half ending in E and a low half
  // of 1.
  const Case cases[] = {
      {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, UInt128(0xFFFFFFFFFFFFFFFE, 0x0000000000000001)},
      {0x00000000FFFFFFFF, 0x00000000FFFFFFFF, UInt128(0x0000000000000000, 0xFFFFFFFE00000001)},
      {0x8000000000000000, 0x0000000000000002, UInt128(0x0000000000000001, 0x0000000000000000)},
      {0x00000001FFFFFFFF, 0xFFFFFFFF00000001, UInt128(0x00000001FFFFFFFD, 0x00000002FFFFFFFF)},
      {0xED2EF1C113D1E9E3, 0x2507759B36AF971E, UInt128(0x224EB22FC6B91599, 0x9D766696E7BB4D9A)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulWide(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
    EXPECT_EQ(MulWide(c.b, c.a), c.product) << std::hex << c.b << " * " << c.a;
  }
}

// The high half of a 256-bit product is exact: the carries out of the low
// half reach it.
TEST(UInt128, MulHighIsTheTruncatedHighHalf) {
  constexpr UInt128 kOnes(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF);
  struct Case {
    UInt128 a, b, high;
  };
  // Truncated means no rounding at all: (2^65 - 1) * (2^64 - 1) is just short of 2 * 2^128, and
  // its high half is still 1.
  const Case cases[] = {
      {kOnes, kOnes, UInt128(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE)},
      {UInt128(0x8000000000000000, 0), UInt128(0x8000000000000000, 0),
       UInt128(0x4000000000000000, 0)},
      {kOnes, UInt128(1, 0), UInt128(0, 0xFFFFFFFFFFFFFFFF)},
      {UInt128(1, 0xFFFFFFFFFFFFFFFF), UInt128(0, 0xFFFFFFFFFFFFFFFF), UInt128(0, 1)},
      {UInt128(0x3CE0216CE6746772, 0xB2C753574D99D19C),
       UInt128(0x09DE6E53B861AFB7, 0x0639F08B7F0A674D),
       UInt128(0x0258C5C60769E4A5, 0x2664388530A58B76)},
      {UInt128(0x54913BE582490B3B, 0x5320DFF019A90675), UInt128(0, 0x0E9BA56DD7D3A0AE),
       UInt128(0, 0x04D35BDBB5D3309E)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulHigh(c.a, c.b), c.high);
    EXPECT_EQ(MulHigh(c.b, c.a), c.high);
  }
}

TEST(UInt128, DivSmallCarriesTheRemainderDown) {
  struct Case {
    UInt128 a;
    std::uint32_t d;
    UInt128 quotient;
  };
  // In the second row the high half, 2^63, leaves remainder 26 when divided by 34. That remainder
  // has to go on into the low half, whose quotient would otherwise be 0.
  const Case cases[] = {
      {UInt128(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF), 3,
       UInt128(0x5555555555555555, 0x5555555555555555)},
      {UInt128(0x8000000000000000, 0), 34, UInt128(0x03C3C3C3C3C3C3C3, 0xC3C3C3C3C3C3C3C3)},
      {UInt128(0xFE1F014EF1D7E893, 0xB0C9049E85D62CF3), 0xFFFFFFFF,
       UInt128(0x00000000FE1F014F, 0xEFF6E9E3A0BFEE82)},
  };
  for (const auto& c : cases) EXPECT_EQ(DivSmall(c.a, c.d), c.quotient) << c.d;
}

TEST(UInt128, AddAndSubtractCarryAcrossTheHalves) {
  EXPECT_EQ(UInt128(0, 0xFFFFFFFFFFFFFFFF) + UInt128(1), UInt128(1, 0));
  EXPECT_EQ(UInt128(1, 0) - UInt128(1), UInt128(0, 0xFFFFFFFFFFFFFFFF));
  // Subtraction below zero wraps modulo 2^128, as built-in unsigned types do.
  EXPECT_EQ(UInt128() - UInt128(1), UInt128(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF));
  // The high halves decide; comparing the low halves first would turn both of these around.
  EXPECT_LT(UInt128(0, 0xFFFFFFFFFFFFFFFF), UInt128(1, 0));
  EXPECT_GT(UInt128(2, 0), UInt128(1, 0xFFFFFFFFFFFFFFFF));
}

TEST(UInt128, ShiftsAndBitLengthAcrossTheHalves) {
  const UInt128 v(0x0123456789ABCDEF, 0xFEDCBA9876543210);
  // Counts of 0, 64 and 128 are the delicate ones: C++ leaves a 64-bit shift by 64 or more
  // undefined, so they cannot simply be passed on to the halves. Counts of 128 and above give
  // zero.
  EXPECT_EQ(v << 0, v);
  EXPECT_EQ(v << 4, UInt128(0x123456789ABCDEFF, 0xEDCBA98765432100));
  EXPECT_EQ(v << 64, UInt128(0xFEDCBA9876543210, 0));
  EXPECT_EQ(v << 68, UInt128(0xEDCBA98765432100, 0));
  EXPECT_EQ(v << 128, UInt128());
  EXPECT_EQ(v >> 4, UInt128(0x00123456789ABCDE, 0xFFEDCBA987654321));
  EXPECT_EQ(v >> 64, UInt128(0, 0x0123456789ABCDEF));
  EXPECT_EQ(v >> 72, UInt128(0, 0x000123456789ABCD));
  EXPECT_EQ(v >> 200, UInt128());
  // 68 bits are the whole low half and the lowest four bits of the high half, 0xF.
  EXPECT_EQ(LowBits(v, 68), UInt128(0xF, 0xFEDCBA9876543210));
  EXPECT_EQ(LowBits(v, 4), UInt128(0));
  EXPECT_EQ(LowBits(v, 128), v);

  // The length is the position of the highest set bit, counted from 1, and 0 for zero. The high
  // half of v starts with 0x01, which leaves 57 bits there, and 64 + 57 is 121.
  const std::pair<UInt128, int> lengths[] = {
      {UInt128(), 0},
      {UInt128(1), 1},
      {UInt128(0x80000000), 32},
      {UInt128(0x100000000), 33},
      {UInt128(1, 0), 65},
      {v, 121},
      {UInt128(0x8000000000000000, 0), 128},
  };
  for (const auto& [value, length] : lengths) EXPECT_EQ(BitLength(value), length);
}

}  // namespace
}  // namespace lumora
