#include "drawing/raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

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

// Fills of every width around the block sizes a fill copies in: exactly the
// rectangle changes, whatever its width and rows.
TEST(Raster, FillRectChangesExactlyItsRectangle) {
  for (const std::int32_t width : {1, 15, 16, 17, 31, 32, 33, 64, 65, 100, 117}) {
    SCOPED_TRACE(width);
    Raster r(120, 5, clBlack);
    const TRect rect{3, 1, 3 + width, 4};
    r.FillRect(rect, clAqua);
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t x = 0; x < 120; ++x) {
        const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        ASSERT_EQ(r.Pixel(x, y), inside ? clAqua : clBlack) << x << "," << y;
      }
    }
  }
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

// A full-screen picture lies on large-block boundaries and is offered to the
// platform's advice, once, before its first use; small ones are not.
TEST(Raster, LargePicturesAreAlignedAndAdvised) {
  static std::vector<std::pair<std::uintptr_t, std::size_t>> advised;
  advised.clear();
  SetPixelMemoryAdvice([](void* block, std::size_t bytes) {
    advised.emplace_back(reinterpret_cast<std::uintptr_t>(block), bytes);
  });
  {
    Raster small(64, 64, clBlack);
    EXPECT_TRUE(advised.empty());
    Raster full(1920, 1080, clBlack);
    const auto at = reinterpret_cast<std::uintptr_t>(full.Data());
    EXPECT_EQ(at % kLargePixelBlock, 0u);
    ASSERT_EQ(advised.size(), 1u);
    EXPECT_EQ(advised[0].first, at);
    EXPECT_GE(advised[0].second, std::size_t(1920) * 1080 * 4);
    EXPECT_EQ(advised[0].second % kLargePixelBlock, 0u);
    full.Resize(100, 100);  // a small picture again: plain memory, no advice
    EXPECT_EQ(full.Pixel(99, 99), clBlack);
    EXPECT_EQ(advised.size(), 1u);
  }
  SetPixelMemoryAdvice(nullptr);
}

// Large pictures come from the backend's memory source when it gives a block
// and go back to it, exactly those; a source that refuses leaves them on the
// heap, and small pictures never reach it.
TEST(Raster, LargePicturesUseTheMemorySourceWhenItGivesABlock) {
  struct Log {
    std::vector<std::pair<void*, std::size_t>> given, released;
    bool refuse = false;
  };
  static Log log;
  log = {};
  PixelMemorySource source;
  source.Allocate = [](std::size_t bytes) -> void* {
    if (log.refuse) return nullptr;
    void* block = ::operator new(bytes, std::align_val_t(kLargePixelBlock));
    log.given.emplace_back(block, bytes);
    return block;
  };
  source.Release = [](void* block, std::size_t bytes) {
    log.released.emplace_back(block, bytes);
    ::operator delete(block, std::align_val_t(kLargePixelBlock));
  };
  SetPixelMemorySource(source);
  {
    Raster small(64, 64, clBlack);
    EXPECT_TRUE(log.given.empty());
    Raster full(1920, 1080, clBlue);
    ASSERT_EQ(log.given.size(), 1u);
    EXPECT_EQ(log.given[0].first, static_cast<void*>(full.Data()));
    EXPECT_EQ(log.given[0].second % kLargePixelBlock, 0u);
    EXPECT_EQ(full.Pixel(1919, 1079), clBlue);
    log.refuse = true;
    Raster heap(1920, 1080, clRed);
    EXPECT_EQ(heap.Pixel(0, 0), clRed);
    EXPECT_EQ(log.given.size(), 1u);
  }
  ASSERT_EQ(log.released.size(), 1u);
  EXPECT_EQ(log.released[0], log.given[0]);
  SetPixelMemorySource({});
}

}  // namespace
}  // namespace lumora
