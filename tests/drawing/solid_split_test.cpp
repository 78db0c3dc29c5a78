#include "drawing/solid_split.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/printers.h"

namespace lumora {

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A 40 x 40 picture of black with a one-pixel red border and, when asked,
// one white pixel at (20, 20).
Raster Bordered(bool dot) {
  Raster raster(40, 40, clRed);
  raster.FillRect({1, 1, 39, 39}, clBlack);
  if (dot) raster.SetPixel(20, 20, clWhite);
  return raster;
}

// Every pixel of rect (clipped to the raster) lies in exactly one area, and
// every solid area really has its one colour.
void ExpectExactCover(const Raster& raster, const TRect& rect, const SolidSplit& split) {
  std::vector<int> hits(std::size_t(raster.Width() * raster.Height()), 0);
  auto mark = [&](const TRect& a) {
    for (std::int32_t y = a.top; y < a.bottom; ++y)
      for (std::int32_t x = a.left; x < a.right; ++x) ++hits[std::size_t(y * raster.Width() + x)];
  };
  std::int64_t mixed = 0;
  for (const TRect& a : split.Mixed) {
    mark(a);
    mixed += std::int64_t(a.right - a.left) * (a.bottom - a.top);
  }
  for (const SolidArea& s : split.Solids) {
    mark(s.Rect);
    for (std::int32_t y = s.Rect.top; y < s.Rect.bottom; ++y)
      for (std::int32_t x = s.Rect.left; x < s.Rect.right; ++x)
        ASSERT_EQ(raster.Data()[y * raster.Width() + x], s.Native) << x << "," << y;
  }
  EXPECT_EQ(split.MixedPixels, mixed);
  const TRect r = Intersect(rect, raster.Bounds());
  for (std::int32_t y = 0; y < raster.Height(); ++y) {
    for (std::int32_t x = 0; x < raster.Width(); ++x) {
      const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      ASSERT_EQ(hits[std::size_t(y * raster.Width() + x)], inside ? 1 : 0) << x << "," << y;
    }
  }
}

TEST(SolidSplitTest, CoversTheAskedPartExactlyOnce) {
  struct Case {
    std::string name;
    bool dot;
    TRect rect;
  };
  const Case cases[] = {
      {"whole picture", false, {0, 0, 40, 40}},   {"with a dot", true, {0, 0, 40, 40}},
      {"unaligned part", true, {5, 3, 37, 29}},   {"reaching outside", true, {-10, 30, 100, 100}},
      {"one pixel", true, {20, 20, 21, 21}},      {"empty", true, {10, 10, 10, 30}},
      {"wholly outside", true, {50, 50, 60, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Raster raster = Bordered(c.dot);
    ExpectExactCover(raster, c.rect, SplitSolid(raster, c.rect));
  }
}

TEST(SolidSplitTest, PlainTilesBecomeFillsAndOnlyTheBorderIsCopied) {
  const Raster raster = Bordered(false);
  const SolidSplit split = SplitSolid(raster, raster.Bounds());
  // Tiles of 16: the middle tile of the middle row is all black; the rows
  // holding the top and bottom border are copied whole, the middle row only
  // at its two ends.
  EXPECT_THAT(split.Mixed, ElementsAre(TRect{0, 0, 40, 16}, TRect{0, 16, 16, 32},
                                       TRect{32, 16, 40, 32}, TRect{0, 32, 40, 40}));
  ASSERT_EQ(split.Solids.size(), 1u);
  EXPECT_EQ(split.Solids[0].Rect, (TRect{16, 16, 32, 32}));
  EXPECT_EQ(split.Solids[0].Native, Raster::ToNative(clBlack));
}

TEST(SolidSplitTest, NeighbouringTilesOfOneColourJoinAndColoursStaySeparate) {
  Raster raster(64, 16, clBlack);
  raster.FillRect({32, 0, 48, 16}, clLime);
  const SolidSplit split = SplitSolid(raster, raster.Bounds());
  EXPECT_THAT(split.Mixed, IsEmpty());
  ASSERT_EQ(split.Solids.size(), 3u);
  EXPECT_EQ(split.Solids[0].Rect, (TRect{0, 0, 32, 16}));
  EXPECT_EQ(split.Solids[1].Rect, (TRect{32, 0, 48, 16}));
  EXPECT_EQ(split.Solids[1].Native, Raster::ToNative(clLime));
  EXPECT_EQ(split.Solids[2].Rect, (TRect{48, 0, 64, 16}));
}

}  // namespace

}  // namespace lumora
