#include "drawing/raster.h"

#include <gtest/gtest.h>

#include "base/error.h"

namespace lumora {
namespace {

TEST(Raster, StoresColoursInTheNativeLayoutAndReadsThemBack) {
  Raster r(3, 2, clRed);
  EXPECT_EQ(r.Data()[0], 0xFFFF0000u);  // 0xFFRRGGBB
  r.SetPixel(1, 1, MakeColor(0x12, 0x34, 0x56));
  EXPECT_EQ(r.Data()[4], 0xFF123456u);
  EXPECT_EQ(r.Pixel(1, 1), MakeColor(0x12, 0x34, 0x56));
  EXPECT_EQ(r.Pixel(0, 0), clRed);
}

TEST(Raster, AccessOutsideIsClipped) {
  Raster r(2, 2, clBlack);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT32_MIN, INT32_MAX}}) {
    EXPECT_EQ(r.Pixel(x, y), 0xFFFFFFFFu);
    r.SetPixel(x, y, clWhite);
  }
  r.FillRect({-5, -5, 1, 1}, clLime);
  r.FillRect({INT32_MIN, 1, INT32_MAX, 9}, clBlue);
  EXPECT_EQ(r.Pixel(0, 0), clLime);
  EXPECT_EQ(r.Pixel(1, 0), clBlack);
  EXPECT_EQ(r.Pixel(0, 1), clBlue);
  EXPECT_EQ(r.Pixel(1, 1), clBlue);
}

TEST(Raster, ResizeKeepsTheOverlapAndWhitensNewPixels) {
  Raster r(3, 2, clBlack);
  r.SetPixel(2, 1, clRed);
  r.Resize(4, 3);
  EXPECT_EQ(r.Width(), 4);
  EXPECT_EQ(r.Height(), 3);
  EXPECT_EQ(r.Pixel(2, 1), clRed);
  EXPECT_EQ(r.Pixel(0, 0), clBlack);
  EXPECT_EQ(r.Pixel(3, 0), clWhite);
  EXPECT_EQ(r.Pixel(0, 2), clWhite);

  r.Resize(3, 1);  // narrower: rows must not shear
  r.Resize(3, 2);
  EXPECT_EQ(r.Pixel(2, 0), clBlack);
  EXPECT_EQ(r.Pixel(2, 1), clWhite);

  r.Resize(-4, 5);
  EXPECT_EQ(r.Width(), 0);
  EXPECT_EQ(r.Height(), 5);
  EXPECT_EQ(r.Pixel(0, 0), 0xFFFFFFFFu);
}

TEST(Raster, RefusesARasterTooLargeToAllocate) {
  Raster r(2, 2);
  EXPECT_THROW(r.Resize(INT32_MAX, INT32_MAX), Error);
  EXPECT_EQ(r.Width(), 2);  // unchanged
  EXPECT_THROW(Raster(100000, 100000), Error);
}

}  // namespace
}  // namespace lumora
