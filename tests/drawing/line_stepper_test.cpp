#include "drawing/line_stepper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "drawing/printers.h"

namespace lumora {

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
const TRect kEverywhere{kMin, kMin, kMax, kMax};

std::vector<TPoint> Walk(TPoint from, TPoint to, const TRect& clip = kEverywhere) {
  std::vector<TPoint> out;
  ForEachLinePixel(from, to, clip, [&](std::int32_t x, std::int32_t y) { out.push_back({x, y}); });
  return out;
}

struct LineCase {
  const char* name;
  TPoint from, to;
  std::vector<TPoint> pixels;
};

// Hand-worked lines in every octant and both directions; the ties are where
// the exact line passes halfway between two pixels and the smaller
// coordinate wins.
// clang-format off
const LineCase kLines[] = {
    {"x-major right-down, tie at x=2", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
    {"same line reversed", {4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
    {"x-major right-up, tie at x=2", {0, 1}, {4, 0}, {{0, 1}, {1, 1}, {2, 0}, {3, 0}}},
    {"same line reversed", {4, 0}, {0, 1}, {{4, 0}, {3, 0}, {2, 0}, {1, 1}}},
    {"y-major down-right, tie at y=2", {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
    {"same line reversed", {1, 4}, {0, 0}, {{1, 4}, {1, 3}, {0, 2}, {0, 1}}},
    {"y-major down-left, tie at y=2", {1, 0}, {0, 4}, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},
    {"same line reversed", {0, 4}, {1, 0}, {{0, 4}, {0, 3}, {0, 2}, {1, 1}}},
    {"x-major, no ties", {0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"same line reversed", {5, 2}, {0, 0}, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}}},
    {"shallow down: tie stays up", {0, 0}, {6, 1},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}}},
    {"shallow up: tie goes up", {0, 0}, {6, -1},
     {{0, 0}, {1, 0}, {2, 0}, {3, -1}, {4, -1}, {5, -1}}},
    {"steep left: tie goes left", {0, 0}, {-1, 6},
     {{0, 0}, {0, 1}, {0, 2}, {-1, 3}, {-1, 4}, {-1, 5}}},
    {"steep right: tie stays left", {0, 0}, {1, 6},
     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}},
    {"y-major, no ties", {0, 0}, {2, 6}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}}},
    {"diagonal down-right", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
    {"diagonal up-left", {3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}}},
    {"diagonal down-left", {3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}}},
    {"diagonal up-right", {0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}}},
    {"horizontal right", {1, 2}, {4, 2}, {{1, 2}, {2, 2}, {3, 2}}},
    {"horizontal left", {4, 2}, {1, 2}, {{4, 2}, {3, 2}, {2, 2}}},
    {"vertical down", {2, 1}, {2, 4}, {{2, 1}, {2, 2}, {2, 3}}},
    {"vertical up", {2, 4}, {2, 1}, {{2, 4}, {2, 3}, {2, 2}}},
    {"one step", {7, 7}, {8, 7}, {{7, 7}}},
    {"zero length", {2, 2}, {2, 2}, {}},
};
// clang-format on

TEST(LineStepper, LightsTheGdiPixelsInEveryOctant) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(Walk(c.from, c.to), ElementsAreArray(c.pixels));
  }
}

// Skip(n) lands on the pixel n calls of Next() reach, with the walk going on
// from there alike: the hand-worked lines, long ones across the int32 range
// seen through a small clip and through the whole plane.
TEST(LineStepper, SkipLandsWhereTheWalkWouldBe) {
  struct Case {
    TPoint from, to;
    TRect clip;
  };
  std::vector<Case> cases;
  for (const LineCase& c : kLines) cases.push_back({c.from, c.to, kEverywhere});
  cases.push_back({{-1000, 7}, {1000, -520}, {-300, -400, 300, 400}});
  cases.push_back({{kMin, kMin + 5}, {kMax, kMax - 9}, {-50, -60, 50, 70}});
  cases.push_back({{kMax, 3}, {kMin, -4}, {-2000, -10, 2000, 10}});
  cases.push_back({{17, kMin}, {-23, kMax}, {-40, -300, 40, 300}});
  for (const Case& c : cases) {
    const std::vector<TPoint> all = Walk(c.from, c.to, c.clip);
    for (std::size_t n = 0; n < all.size(); n += 1 + all.size() / 97) {
      LineStepper s(c.from, c.to, c.clip);
      s.Skip(std::int64_t(n));
      ASSERT_EQ(s.Pixel(), all[n]) << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << ","
                                   << c.to.y << ") after " << n;
      ASSERT_EQ(s.Remaining(), std::int64_t(all.size() - n));
      std::vector<TPoint> rest;
      for (; !s.Done(); s.Next()) rest.push_back(s.Pixel());
      EXPECT_TRUE(std::equal(rest.begin(), rest.end(), all.begin() + std::ptrdiff_t(n), all.end()));
    }
    // A leap worked out once, taken again and again from there.
    for (const std::int64_t k : {1, 2, 15, 16, 61}) {
      LineStepper s(c.from, c.to, c.clip);
      const LineStepper::Leap leap = s.LeapOf(k);
      for (std::size_t at = 0; !s.Done(); at += std::size_t(k)) {
        ASSERT_EQ(s.Pixel(), all[at]) << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x
                                      << "," << c.to.y << ") leaps of " << k << " at " << at;
        if (s.Remaining() <= k) break;
        s.Skip(leap);
      }
    }
  }
}

// Fill sets in a buffer exactly the pixels of the walk, from wherever the
// walk stands: the hand-worked lines and lines clipped at every side.
TEST(LineStepper, FillSetsThePixelsOfTheWalk) {
  constexpr std::int32_t kWide = 40, kHigh = 30;
  const TRect buffer{0, 0, kWide, kHigh};
  struct Case {
    TPoint from, to;
    TRect clip;
    std::int64_t skipped;
  };
  std::vector<Case> cases;
  for (const LineCase& c : kLines) {
    const TPoint shift{20, 15};
    cases.push_back({{c.from.x + shift.x, c.from.y + shift.y},
                     {c.to.x + shift.x, c.to.y + shift.y},
                     buffer,
                     0});
  }
  cases.push_back({{-100, 3}, {200, 27}, buffer, 0});
  cases.push_back({{39, -50}, {2, 90}, buffer, 0});
  cases.push_back({{kMin, kMin}, {kMax, kMax}, {5, 5, 35, 25}, 0});
  cases.push_back({{35, 29}, {0, 0}, {3, 2, 38, 28}, 7});
  cases.push_back({{0, 29}, {39, 0}, buffer, 12});
  for (const Case& c : cases) {
    std::vector<TPoint> expected = Walk(c.from, c.to, c.clip);
    expected.erase(
        expected.begin(),
        expected.begin() + std::min<std::ptrdiff_t>(c.skipped, std::ptrdiff_t(expected.size())));
    std::vector<std::uint32_t> words(std::size_t(kWide * kHigh), 0);
    LineStepper s(c.from, c.to, c.clip);
    if (c.skipped) s.Skip(c.skipped);
    s.Fill(words.data(), kWide, 0xFF00FF00u);
    EXPECT_TRUE(s.Done());
    std::vector<TPoint> lit;
    for (std::int32_t y = 0; y < kHigh; ++y)
      for (std::int32_t x = 0; x < kWide; ++x)
        if (words[std::size_t(y * kWide + x)]) lit.push_back({x, y});
    std::sort(expected.begin(), expected.end(),
              [](TPoint a, TPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_THAT(lit, ElementsAreArray(expected))
        << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ")";
  }
}

TEST(LineStepper, ReportsMajorAxisAndCount) {
  LineStepper shallow({0, 0}, {10, 3}, kEverywhere);
  EXPECT_TRUE(shallow.XMajor());
  EXPECT_EQ(shallow.Remaining(), 10);
  LineStepper diagonal({0, 0}, {-4, 4}, kEverywhere);
  EXPECT_FALSE(diagonal.XMajor());
  EXPECT_EQ(diagonal.Remaining(), 4);
  EXPECT_TRUE(LineStepper({3, 3}, {3, 3}, kEverywhere).Done());
  EXPECT_TRUE(LineStepper({0, 0}, {5, 5}, TRect{}).Done());
}

// Every line between points of a grid around a small clip: clipping must keep
// exactly the pixels of the unclipped line that fall inside, in order. The
// clips cover the raster itself and boxes touching each edge of the grid.
TEST(LineStepper, ClippedLineIsTheUnclippedLineRestrictedToTheClip) {
  const TRect clips[] = {
      {0, 0, 7, 5}, {2, 1, 5, 4}, {3, 3, 4, 4}, {-6, -6, 1, 13}, {5, -6, 13, 13}};
  for (const TRect& clip : clips) {
    for (int x0 = -6; x0 <= 12; ++x0)
      for (int y0 = -6; y0 <= 12; ++y0)
        for (int x1 = -6; x1 <= 12; ++x1)
          for (int y1 = -6; y1 <= 12; ++y1) {
            std::vector<TPoint> expected;
            for (TPoint p : Walk({x0, y0}, {x1, y1}))
              if (p.x >= clip.left && p.x < clip.right && p.y >= clip.top && p.y < clip.bottom)
                expected.push_back(p);
            const std::vector<TPoint> clipped = Walk({x0, y0}, {x1, y1}, clip);
            if (clipped != expected) {
              ADD_FAILURE() << "line (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ") clip {"
                            << clip.left << "," << clip.top << "," << clip.right << ","
                            << clip.bottom << "}";
              return;
            }
          }
  }
}

TEST(LineStepper, HugeCoordinatesAreExactAndOnlyTheClipIsWalked) {
  const TRect screen{0, 0, 1920, 1080};
  // dy/dx = 2 / 4e9: the line is at y = 6 - tiny near x = 0 ...
  const std::vector<TPoint> across = Walk({-2000000000, 5}, {2000000000, 7}, screen);
  ASSERT_EQ(across.size(), 1920u);
  for (std::size_t i = 0; i < across.size(); ++i) {
    EXPECT_EQ(across[i], (TPoint{std::int32_t(i), 6})) << i;
    if (across[i] != TPoint{std::int32_t(i), 6}) break;
  }
  // ... and passes exactly halfway between rows 6 and 7 at x = 1e9.
  EXPECT_THAT(Walk({-2000000000, 5}, {2000000000, 7}, {999999999, 0, 1000000002, 10}),
              ElementsAreArray<TPoint>({{999999999, 6}, {1000000000, 6}, {1000000001, 7}}));
  // Reversed, the line climbs, and the tie at x = 1e9 now steps up to row 6.
  EXPECT_THAT(Walk({2000000000, 7}, {-2000000000, 5}, {999999999, 0, 1000000002, 10}),
              ElementsAreArray<TPoint>({{1000000001, 7}, {1000000000, 6}, {999999999, 6}}));

  // Slope (4e9 - 1) / 4e9 through a tie at the origin: y(0) = -1/2 exactly.
  const std::vector<TPoint> nearOrigin{{1, 0}, {2, 1}, {3, 2}, {4, 3},
                                       {5, 4}, {6, 5}, {7, 6}, {8, 7}};
  EXPECT_THAT(
      Walk({-2000000000, -2000000000}, {2000000000, 1999999999}, {-1, -1, 9, 8}),
      ElementsAreArray<TPoint>(
          {{-1, -1}, {0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}}));
  EXPECT_THAT(Walk({-2000000000, -2000000000}, {2000000000, 1999999999}, {0, 0, 9, 9}),
              ElementsAreArray(nearOrigin));
  EXPECT_THAT(
      Walk({2000000000, 1999999999}, {-2000000000, -2000000000}, {0, 0, 9, 9}),
      ElementsAreArray<TPoint>({{8, 7}, {7, 6}, {6, 5}, {5, 4}, {4, 3}, {3, 2}, {2, 1}, {1, 0}}));

  // The full int32 range both ways, along the main diagonal.
  std::vector<TPoint> diagonal;
  for (int i = 0; i < 8; ++i) diagonal.push_back({i, i});
  EXPECT_THAT(Walk({kMin, kMin}, {kMax, kMax}, {0, 0, 8, 8}), ElementsAreArray(diagonal));
  EXPECT_THAT(Walk({kMax, kMax}, {kMin, kMin}, {0, 0, 8, 8}),
              ElementsAreArray(std::vector<TPoint>(diagonal.rbegin(), diagonal.rend())));
  EXPECT_THAT(Walk({kMin, 0}, {kMax, 0}, {kMax - 2, -1, kMax, 1}),
              ElementsAreArray<TPoint>({{kMax - 2, 0}, {kMax - 1, 0}}));

  // Lines ending on the most negative row and column.
  EXPECT_THAT(Walk({10, kMin + 2}, {0, kMin}, kEverywhere),
              ElementsAreArray<TPoint>({{10, kMin + 2},
                                        {9, kMin + 2},
                                        {8, kMin + 2},
                                        {7, kMin + 1},
                                        {6, kMin + 1},
                                        {5, kMin + 1},
                                        {4, kMin + 1},
                                        {3, kMin + 1},
                                        {2, kMin},
                                        {1, kMin}}));
  EXPECT_THAT(Walk({kMin + 3, 0}, {kMin, 3}, kEverywhere),
              ElementsAreArray<TPoint>({{kMin + 3, 0}, {kMin + 2, 1}, {kMin + 1, 2}}));
}

TEST(LineStepper, MissesTheClipEntirely) {
  const TRect clip{0, 0, 10, 10};
  EXPECT_THAT(Walk({-5, -5}, {-1, 20}, clip), IsEmpty());
  EXPECT_THAT(Walk({-2000000000, 11}, {2000000000, 12}, clip), IsEmpty());
  EXPECT_THAT(Walk({10, 0}, {20, 10}, clip), IsEmpty());
  // Ends where the clip begins: the end pixel is not part of the line.
  EXPECT_THAT(Walk({-5, 3}, {0, 3}, clip), IsEmpty());
  // Passes just beside a corner.
  EXPECT_THAT(Walk({-3, 7}, {7, 17}, {0, 0, 3, 10}), IsEmpty());
}

#ifdef __SIZEOF_INT128__
// Slow reference for a pixel rule stated directly: at every major coordinate
// from the start (end excluded) the minor coordinate is the exact one rounded
// to nearest, halves to the smaller value. 128-bit products keep it exact.
std::vector<TPoint> Reference(TPoint from, TPoint to, const TRect& clip) {
  __extension__ typedef __int128 i128;
  std::vector<TPoint> out;
  const i128 dx = i128(to.x) - from.x, dy = i128(to.y) - from.y;
  const bool xMajor = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
  const i128 dMaj = xMajor ? dx : dy, dMin = xMajor ? dy : dx;
  if (dMaj == 0) return out;
  const i128 maj0 = xMajor ? from.x : from.y, min0 = xMajor ? from.y : from.x;
  const i128 lo = xMajor ? clip.left : clip.top, hi = xMajor ? clip.right : clip.bottom;
  const int step = dMaj > 0 ? 1 : -1;
  auto floorDiv = [](i128 a, i128 b) {  // b > 0
    i128 q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
  };
  i128 first = step > 0 ? (lo > maj0 ? lo : maj0) : (hi - 1 < maj0 ? hi - 1 : maj0);
  const i128 end = maj0 + dMaj;  // excluded
  for (i128 m = first; step > 0 ? (m < end && m < hi) : (m > end && m >= lo); m += step) {
    i128 num = dMin * (m - maj0), den = dMaj;
    if (den < 0) num = -num, den = -den;
    const i128 minor = min0 + floorDiv(2 * num + den - 1, 2 * den);
    const i128 x = xMajor ? m : minor, y = xMajor ? minor : m;
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
      out.push_back({std::int32_t(x), std::int32_t(y)});
  }
  return out;
}

TEST(LineStepper, MatchesTheRoundingRuleForRandomLongLines) {
  std::mt19937_64 rng(20240611);
  std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
  std::uniform_int_distribution<int> size(1, 40);
  for (int n = 0; n < 4000; ++n) {
    TPoint a{any(rng), any(rng)}, b{any(rng), any(rng)};
    if (n % 4 == 1) b.y = a.y + size(rng) - 20;  // nearly horizontal
    if (n % 4 == 2) b.x = a.x + size(rng) - 20;  // nearly vertical
    if (n % 4 == 3) {                            // nearly diagonal
      const std::int64_t d = (std::int64_t(b.x) - a.x) / 2;
      b.x = std::int32_t(a.x + d);
      b.y = std::int32_t(
          std::max<std::int64_t>(kMin, std::min<std::int64_t>(kMax, a.y + d + size(rng) - 20)));
    }
    // A clip window around a point of the line, so that it is hit.
    const double t = std::uniform_real_distribution<double>(0, 1)(rng);
    std::int64_t cx = a.x + std::int64_t((double(b.x) - a.x) * t);
    std::int64_t cy = a.y + std::int64_t((double(b.y) - a.y) * t);
    if (n % 8 == 5) {  // x-major with an exact tie at its middle, either direction
      const std::int64_t q = std::uniform_int_distribution<std::int64_t>(1, kMax / 2)(rng);
      a = {std::int32_t(-q), std::int32_t(any(rng) / 2)};
      b = {std::int32_t(q), a.y + (n % 16 == 5 ? 1 : -1)};
      if (n % 3 == 0) std::swap(a, b);
      cx = 0;
      cy = a.y;
    }
    const std::int64_t w = size(rng), h = size(rng);
    auto clamp32 = [](std::int64_t v) {
      return std::int32_t(std::max<std::int64_t>(kMin, std::min<std::int64_t>(kMax, v)));
    };
    const TRect clip{clamp32(cx - w / 2), clamp32(cy - h / 2), clamp32(cx + w / 2 + 1),
                     clamp32(cy + h / 2 + 1)};
    const std::vector<TPoint> expected = Reference(a, b, clip);
    const std::vector<TPoint> actual = Walk(a, b, clip);
    if (actual != expected) {
      ADD_FAILURE() << "line (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") clip {"
                    << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom
                    << "}: " << actual.size() << " pixels, expected " << expected.size();
      return;
    }
  }
}
#endif

}  // namespace
}  // namespace lumora
