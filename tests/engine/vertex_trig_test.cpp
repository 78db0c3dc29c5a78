#include "engine/vertex_trig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/arith.h"
#include "engine/figure_sequencer.h"
#include "error_of.h"
#include "sample_stream.h"
#include "x87_oracle.h"

namespace lumora {
namespace {

// Builds without optimisation or with the address sanitizer are some 30
// times slower: there the walks over every figure take every 8th count.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr std::int32_t kCountStride = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::int32_t kCountStride = 8;
#else
constexpr std::int32_t kCountStride = 1;
#endif
#else
constexpr std::int32_t kCountStride = 1;
#endif
// The share of the results that agree with the unit's bits whose pixels are
// compared at every radius: all of them, and in the slow builds every 16th.
constexpr std::int64_t kAgreeingSample = kCountStride == 1 ? 1 : 16;

Extended X(std::uint64_t significand, std::int32_t exponent, bool negative = false) {
  return Extended{negative, significand, exponent};
}

// Vertices whose exact offset from the centre is half a pixel: the last bits
// of FSIN and FCOS decide on which side they fall. The angles are 30 or
// 60 deg plus whole turns, at radius 5 (exact offset 2.5); the expected
// offsets are what the 32-bit Windows build draws.
TEST(VertexTrig, HalfPixelTiesRoundAsTheX87InstructionsDecide) {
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

// Angles, sines and cosines as the x87 unit computes them (FSIN and FCOS on
// this angle formula, read from the unit): half-pixel ties at 30 deg and
// their turns, multiples of pi (where the 66-bit pi leaves a remainder of
// 2^-64), the largest and smallest steps and indices.
TEST(VertexTrig, SelectedAnglesHaveTheBitsOfTheUnit) {
  struct Case {
    std::int32_t p;
    double step;
    Extended angle, sin, cos;
  };
  const Case cases[] = {
      {1, 30, X(0x860A91C16B9B2C24, -64), X(0x8000000000000001, -64), X(0xDDB3D742C265539D, -64)},
      {13, 30, X(0xD9D12CDA4EDC27B9, -61), X(0xFFFFFFFFFFFFFFFE, -65), X(0xDDB3D742C265539E, -64)},
      {25, 30, X(0xD17083BE382274F7, -60), X(0x8000000000000001, -64), X(0xDDB3D742C265539D, -64)},
      {2, 30, X(0x860A91C16B9B2C24, -63), X(0xDDB3D742C265539E, -64), X(0xFFFFFFFFFFFFFFFD, -65)},
      {26, 30, X(0xD9D12CDA4EDC27B9, -60), X(0xDDB3D742C265539C, -64), X(0x8000000000000002, -64)},
      {6, 30, X(0xC90FDAA22168C235, -62), X(0x8000000000000000, -127, true),
       X(0x8000000000000000, -63, true)},
      {12, 30, X(0xC90FDAA22168C235, -61), X(0x8000000000000000, -126), X(0x8000000000000000, -63)},
      {-5, 72, X(0xC90FDAA22168C235, -61, true), X(0x8000000000000000, -126, true),
       X(0x8000000000000000, -63)},
      {7, 360.0 / 7, X(0xC90FDAA22168C470, -61), X(0x8ED0000000000000, -115),
       X(0x8000000000000000, -63)},
      {2147483647, 360.0 / 65537, X(0xC90F11917DB793B0, -46), X(0xC90F0D1AB31367D3, -78),
       X(0xFFFFFFFB10BAE440, -64, true)},
      {1000000007, 0.1, X(0xD50D8A1D1AFD4910, -43), X(0xFB8C8321B56CA635, -64, true),
       X(0xBE1F63A5CB9E4D65, -66)},
      {1, 360.0 / 2147483647, X(0xC90FDAA3B3887779, -92), X(0xC90FDAA3B3887764, -92),
       X(0xFFFFFFFFFFFFFFB1, -64)},
      {-2147483647 - 1, 120, X(0x860A91C16B9B2C24, -31, true), X(0xDDB3D74397BAA8F2, -64),
       X(0xFFFFFFFD1CFDDD20, -65, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("vertex " + std::to_string(c.p) + " of step " + std::to_string(c.step));
    const Extended angle = VertexAngle(c.p, c.step);
    EXPECT_EQ(angle, c.angle);
    const SineCosine sc = VertexSinCos(angle);
    EXPECT_EQ(sc.sin, c.sin);
    EXPECT_EQ(sc.cos, c.cos);
  }
}

TEST(VertexTrig, OperandsOutsideTheUnitsRangeStayAsTheyAre) {
  const Extended zero = Extended::FromInt(0), one = Extended::FromInt(1);
  const Extended outside[] = {X(1ull << 63, 7), X(1ull << 63, 0, true), X(0xFFFFFFFFFFFFFFFF, 900)};
  for (const Extended& x : outside) {
    SCOPED_TRACE(testing::PrintToString(x));
    EXPECT_EQ(VertexSinCos(x).sin, x);
    EXPECT_EQ(VertexSinCos(x).cos, x);
  }
  // Just below 2^63 the argument is still reduced.
  const SineCosine below = VertexSinCos(X(0xFFFFFFFFFFFFFFFF, -1));
  EXPECT_LE(below.sin.exponent, -63);
  EXPECT_EQ(VertexSinCos(zero).sin, zero);
  EXPECT_EQ(VertexSinCos(zero).cos, one);
  EXPECT_TRUE(VertexSinCos(-zero).sin.negative);

  // Such an angle puts the vertex beyond any integer: the unit's rounding
  // fails, and so does the vertex, unless the radius is 0.
  FigureSequencer s;
  s.CenterX = s.CenterY = 100;
  s.Radius = 10;
  s.AngleStep = 1e300;
  EXPECT_EQ(ErrorOf([&] { s.VertexPoint(1); }), "Invalid floating point operation");
  s.Radius = 0;
  EXPECT_EQ(s.VertexPoint(1), (TPoint{100, 100}));
}

// The offset of a vertex: the product with the radius is rounded to 64 bits
// before the pixel is, so a sine a hair above 1/2 still rounds up at radius 5.
TEST(VertexTrig, OffsetRoundsTheProductThenThePixel) {
  struct Case {
    Extended sinOrCos;
    std::int32_t radius, offset;
  };
  const Case cases[] = {
      {X(0x8000000000000001, -64), 5, 3},       // 2.5 + 5 x 2^-64
      {X(0xFFFFFFFFFFFFFFFF, -65), 5, 2},       // 2.5 - 5 x 2^-65
      {X(1ull << 63, -64), 5, 2},               // exactly 2.5: to even
      {X(1ull << 63, -64), 7, 4},               // exactly 3.5
      {X(1ull << 63, -64, true), 5, -2},        // -2.5
      {X(0xDDB3D742C265539D, -64), 1100, 953},  // sin 60 x 1100 = 952.6
      {X(1ull << 63, -63), -2147483647 - 1, -2147483647 - 1},
      {X(0xC000000000000000, -63), 1431655766, -2147483647},  // 1.5 x: wraps around
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sinOrCos) + " at radius " + std::to_string(c.radius));
    EXPECT_EQ(VertexOffset(c.sinOrCos, c.radius), c.offset);
  }
}

// Every vertex the walks of the figures of 3 to 2000 points visit (and of
// every 8th of them, 3, 11, 19, ...), at two screen sizes (1680x1050 has
// radius 505, where half-pixel ties occur), hashed in drawing order. The
// values are the hashes of the x87 unit's own vertices (FSIN and FCOS on the
// angle formed in its registers, FISTP), so every build draws the pixels of
// the unit.
TEST(VertexTrig, FiguresOfThreeTo2000PointsDrawTheUnitsVertices) {
  struct Case {
    std::int32_t w, h, stride;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {1680, 1050, 1, 0x662A7155BB24F504},
      {1024, 768, 1, 0x01FA6773332F42F0},
      {1680, 1050, 8, 0xEAE7C80EAAA13C1E},
      {1024, 768, 8, 0xAEB83287C48F46DB},
  };
  for (const auto& c : cases) {
    if (c.stride < kCountStride) continue;
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", counts 3.." +
                 std::to_string(2000) + " by " + std::to_string(c.stride));
    std::uint64_t hash = 0xCBF29CE484222325;  // FNV-1a over the coordinates' bytes
    auto add = [&hash](std::int32_t v) {
      for (int i = 0; i < 4; ++i) {
        hash = (hash ^ ((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF)) * 0x100000001B3;
      }
    };
    for (std::int32_t n = 3; n <= 2000; n += c.stride) {
      FigureSequencer s;
      s.PointCount = n;
      s.SetGeometry(c.w, c.h);
      s.BeginFigure();
      for (;;) {
        const TickResult t = s.Tick();
        if (t.completed) break;
        if (t.moveTo) {
          add(t.moveTo->x);
          add(t.moveTo->y);
        }
        add(t.lineTo->x);
        add(t.lineTo->y);
      }
    }
    EXPECT_EQ(hash, c.hash) << std::hex << hash;
  }
}

#ifdef LUMORA_TEST_HAS_X87

// The angle formula in the unit's registers, with the step stored as a double.
long double UnitAngle(std::int32_t p, double step) {
  constexpr long double kPi = 3.14159265358979323846264338327950288L;  // FLDPI's value
  return static_cast<long double>(p) * static_cast<long double>(step) * kPi / 180.0L;
}

double UnitAngleStep(std::int32_t n) {
  return static_cast<double>(360.0L / static_cast<long double>(n));
}

// Units in the last place between two results near each other, from their
// significands at a common exponent; large when they are far apart.
std::uint64_t UlpsApart(const Extended& a, const Extended& b) {
  constexpr std::uint64_t kFar = ~0ull;
  if (a == b) return 0;
  if (a.IsZero() || b.IsZero() || a.negative != b.negative) return kFar;
  const Extended& big = a.exponent >= b.exponent ? a : b;
  const Extended& small = a.exponent >= b.exponent ? b : a;
  const std::int32_t gap = big.exponent - small.exponent;
  if (gap > 1) return kFar;
  // At the smaller exponent the larger value's significand doubles.
  const UInt128 x = UInt128(big.significand) << gap, y = UInt128(small.significand);
  const UInt128 d = x >= y ? x - y : y - x;
  return d.hi != 0 ? kFar : d.lo;
}

// The angle and the step bit for bit, on indices and counts all over the
// 32-bit range (and within the counts a figure reaches), with the sine and
// cosine never more than one unit in the last place from the unit's.
TEST(VertexTrigX87, AngleEqualsTheUnitsBitForBitOnALargeSample) {
  ASSERT_TRUE(x87::RoundsToSixtyFourBits());
  SampleStream stream{1996};
  int failures = 0;
  const int kSamples = 1000000 / kCountStride;
  for (int i = 0; i < kSamples && failures < 10; ++i) {
    const auto p = static_cast<std::int32_t>(static_cast<std::uint32_t>(stream.Next()));
    std::int32_t n = static_cast<std::int32_t>(static_cast<std::uint32_t>(stream.Next()));
    if (i % 2 == 0) n = static_cast<std::int32_t>(stream.Next() % 70000) + 1;
    if (n == 0) continue;
    const double step = arith::FloatDiv(360, n);
    const long double unit = UnitAngle(p, UnitAngleStep(n));
    const Extended angle = VertexAngle(p, step);
    const SineCosine sc = VertexSinCos(angle);
    const bool same = step == UnitAngleStep(n) && angle == x87::FromLongDouble(unit);
    const std::uint64_t sinUlps = UlpsApart(sc.sin, x87::FromLongDouble(x87::Fsin(unit)));
    const std::uint64_t cosUlps = UlpsApart(sc.cos, x87::FromLongDouble(x87::Fcos(unit)));
    if (!same || sinUlps > 1 || cosUlps > 1) {
      ++failures;
      ADD_FAILURE() << "vertex " << p << " of " << n << " points: angle "
                    << testing::PrintToString(angle) << ", the unit's "
                    << testing::PrintToString(x87::FromLongDouble(unit)) << "; sin " << sinUlps
                    << " ulps apart, cos " << cosUlps;
    }
  }
  // And the instructions' range: at 2^63 they leave the operand.
  const long double outside = 0x1p63L;
  EXPECT_EQ(x87::Fsin(outside), outside);
  EXPECT_EQ(VertexSinCos(x87::FromLongDouble(outside)).sin, x87::FromLongDouble(outside));
}

// Every vertex angle the figures of 3 to 2000 points draw (every 8th count
// in the slow builds), its portable sine and cosine beside the unit's, and
// the pixel of each at every radius 1..1100 beside the unit's (FSIN or FCOS
// times the radius in its registers, then FISTP). The counts are shared out
// among threads: some four billion pixels in the optimised builds. The slow
// builds check every radius of the results whose bits differ from the unit's
// and of every 16th of those that agree.
class EveryVertex : public testing::Test {
 protected:
  struct Walk {
    // 64 bits: some four billion pixels, and long has 32 on Windows.
    std::int64_t angles = 0;
    std::int64_t angleMismatches = 0;
    std::int64_t sinSame = 0, cosSame = 0;
    std::int64_t differing = 0;  // results whose bits are not the unit's
    std::uint64_t maxUlps = 0;
    std::int64_t pixels = 0;
    std::int64_t pixelFailures = 0;
    std::vector<std::string> failures;  // the first few, described

    void Add(const Walk& o) {
      angles += o.angles;
      angleMismatches += o.angleMismatches;
      sinSame += o.sinSame;
      cosSame += o.cosSame;
      differing += o.differing;
      maxUlps = std::max(maxUlps, o.maxUlps);
      pixels += o.pixels;
      pixelFailures += o.pixelFailures;
      for (const std::string& f : o.failures) {
        if (failures.size() < 10) failures.push_back(f);
      }
    }
  };

  // The pixels of one result at every radius.
  static void ComparePixels(long double unit, const Extended& portable, Walk& w) {
    for (std::int32_t r = 1; r <= 1100; ++r) {
      ++w.pixels;
      const std::int32_t expected = x87::Fistp(unit * static_cast<long double>(r));
      const std::int32_t got = VertexOffset(portable, r);
      if (got != expected && ++w.pixelFailures <= 10) {
        w.failures.push_back("radius " + std::to_string(r) + ": " + std::to_string(got) + " from " +
                             testing::PrintToString(portable) + ", the unit " +
                             std::to_string(expected) + " from " +
                             testing::PrintToString(x87::FromLongDouble(unit)));
      }
    }
  }

  // The counts first, first + stride, ... of 3..2000.
  static Walk WalkCounts(std::int32_t first, std::int32_t stride) {
    Walk w;
    std::int64_t agreeing = 0;
    for (std::int32_t n = first; n <= 2000; n += stride) {
      const std::int32_t c = FigureSequencer::FigureStep(n);
      const double step = arith::FloatDiv(360, n);
      // The first tick's vertex n - c, then 0, c, ..., (n - 1) c.
      for (std::int32_t k = -1; k < n; ++k) {
        const std::int32_t p = k < 0 ? n - c : k * c;
        const long double unit = UnitAngle(p, UnitAngleStep(n));
        const Extended angle = VertexAngle(p, step);
        ++w.angles;
        if (angle != x87::FromLongDouble(unit)) ++w.angleMismatches;
        const SineCosine sc = VertexSinCos(angle);
        const long double units[] = {x87::Fsin(unit), x87::Fcos(unit)};
        const Extended portables[] = {sc.sin, sc.cos};
        for (int i = 0; i < 2; ++i) {
          const std::uint64_t ulps = UlpsApart(portables[i], x87::FromLongDouble(units[i]));
          w.maxUlps = std::max(w.maxUlps, ulps);
          if (ulps != 0) {
            ++w.differing;
          } else {
            (i == 0 ? w.sinSame : w.cosSame)++;
          }
          if (ulps != 0 || agreeing++ % kAgreeingSample == 0) {
            ComparePixels(units[i], portables[i], w);
          }
        }
      }
    }
    return w;
  }

  static void SetUpTestSuite() {
    walk_ = new Walk;
    const std::uint16_t control = x87::ControlWord();
    const unsigned threads = std::max(2u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<Walk> walks(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&walks, t, threads, control] {
        x87::SetControlWord(control);
        walks[t] = WalkCounts(3 + static_cast<std::int32_t>(t) * kCountStride,
                              static_cast<std::int32_t>(threads) * kCountStride);
      });
    }
    for (std::thread& worker : workers) worker.join();
    for (const Walk& w : walks) walk_->Add(w);
  }

  static void TearDownTestSuite() {
    delete walk_;
    walk_ = nullptr;
  }

  static Walk* walk_;
};

EveryVertex::Walk* EveryVertex::walk_ = nullptr;

TEST_F(EveryVertex, GivesTheUnitsPixelAtEveryRadiusUpTo1100) {
  ASSERT_TRUE(x87::RoundsToSixtyFourBits());
  EXPECT_EQ(walk_->angleMismatches, 0) << "of " << walk_->angles << " angles";
  for (const std::string& failure : walk_->failures) ADD_FAILURE() << failure;
  EXPECT_EQ(walk_->pixelFailures, 0) << "of " << walk_->pixels << " pixels";
  std::printf(
      "vertex pixels: %lld compared at radii 1..1100 (%lld angles, %lld results with other "
      "bits than the unit's, %s), %lld differ\n",
      static_cast<long long>(walk_->pixels), static_cast<long long>(walk_->angles),
      static_cast<long long>(walk_->differing),
      kAgreeingSample == 1 ? "every result" : "every 16th of those that agree",
      static_cast<long long>(walk_->pixelFailures));
}

// How often the bits agree with FSIN and FCOS: about 99 %, the rest one unit
// in the last place apart, where the unit's sine rounds the other way near a
// midpoint.
TEST_F(EveryVertex, ReportsHowOftenTheSineAndCosineBitsAreTheUnits) {
  const double sin = 100.0 * static_cast<double>(walk_->sinSame) / walk_->angles;
  const double cos = 100.0 * static_cast<double>(walk_->cosSame) / walk_->angles;
  std::printf(
      "vertex angles of 3..2000 points (counts by %d): %lld; bits as FSIN's %.3f %%, as "
      "FCOS's %.3f %%; at most %llu ulp apart\n",
      kCountStride, static_cast<long long>(walk_->angles), sin, cos,
      static_cast<unsigned long long>(walk_->maxUlps));
  RecordProperty("sin_bits_agree_percent", std::to_string(sin));
  RecordProperty("cos_bits_agree_percent", std::to_string(cos));
  EXPECT_LE(walk_->maxUlps, 1u);
  // A floor far below the usual figure: only a broken model falls under it.
  EXPECT_GT(sin, 90.0);
  EXPECT_GT(cos, 90.0);
}

#else

TEST(VertexTrigX87, NeedsTheUnit) { GTEST_SKIP() << "no x87 unit on this processor"; }

#endif  // LUMORA_TEST_HAS_X87

}  // namespace
}  // namespace lumora
