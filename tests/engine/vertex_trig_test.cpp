#include "engine/vertex_trig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/figure_sequencer.h"

namespace lumora {
namespace {

// Vertices whose exact offset from the centre is half a pixel: the last bits
// of FSIN and FCOS decide on which side they fall. The angles are 30 or
// 60 deg plus whole turns, at radius 5 (exact offset 2.5); the expected
// offsets are what the 32-bit Windows build draws.
TEST(VertexTrig, HalfPixelTiesRoundAsTheX87InstructionsDecide) {
  if (!kVertexTrigUsesX87) GTEST_SKIP() << "no x87 unit: the fallback may round ties either way";
  struct Case {
    std::int32_t vertex;  // with 30 deg per vertex
    bool horizontal;      // the sine decides x, else the cosine decides y
    std::int32_t offset;  // pixels right of or above the centre
  };
  const Case cases[] = {
      {1, true, 3},    // sin 30 = 0.5 + 4e-20
      {13, true, 2},   // sin 390 = 0.5 - 4e-20
      {25, true, 3},   // sin 750 = 0.5 + 4e-20 (glibc's sinl: exactly 0.5)
      {29, true, 2},   // sin 870
      {37, true, 3},   // sin 1110
      {73, true, 2},   // sin 2190
      {2, false, 2},   // cos 60 = 0.5 - 9e-20
      {26, false, 3},  // cos 780 = 0.5 + 9e-20
      {34, false, 3},  // cos 1020
      {50, false, 2},  // cos 1500
  };
  FigureSequencer s;
  s.PointCount = 12;
  s.SetGeometry(50, 50);  // centre (25, 25), radius 5
  s.BeginFigure();
  for (const auto& c : cases) {
    SCOPED_TRACE("vertex " + std::to_string(c.vertex));
    const TPoint p = s.VertexPoint(c.vertex);
    if (c.horizontal) {
      EXPECT_EQ(p.x, 25 + c.offset);
    } else {
      EXPECT_EQ(p.y, 25 - c.offset);
    }
  }
}

TEST(VertexTrig, TieAtSevenHundredFiftyDegreesLiesAboveOneHalf) {
  if (!kVertexTrigUsesX87) GTEST_SKIP() << "no x87 unit";
  constexpr long double kPi = 3.14159265358979323846264338327950288L;
  const long double theta = 25.0L * 30.0L * kPi / 180.0L;
  EXPECT_GT(VertexSin(theta) * 5, 2.5L);
  EXPECT_LT(VertexSin(theta) * 5, 2.5L + 1e-18L);
}

// The vertex angle is a product in extended precision; a precision control
// lowered to 53 or 24 bits (which some runtimes set) would round it short.
TEST(VertexTrig, X87ComputesWithTheFullSixtyFourBitMantissa) {
  if (!kVertexTrigUsesX87) GTEST_SKIP() << "no x87 unit";
  volatile long double one = 1.0L;
  volatile long double lastBit = 0x1p-63L;
  EXPECT_NE(one + lastBit, one);
}

TEST(VertexTrig, ArgumentsOutsideTheInstructionRangeStillGiveASine) {
  // FSIN would return such an operand unchanged.
  const long double huge = 0x1p70L;
  EXPECT_LE(VertexSin(huge), 1.0L);
  EXPECT_GE(VertexSin(huge), -1.0L);
  EXPECT_LE(VertexCos(-huge), 1.0L);
  EXPECT_EQ(VertexSin(0.0L), 0.0L);
  EXPECT_EQ(VertexCos(0.0L), 1.0L);
}

}  // namespace
}  // namespace lumora
