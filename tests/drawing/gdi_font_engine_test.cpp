// The GDI text engine exists only in the Windows build; under Linux this
// file compiles to nothing.
#ifdef _WIN32
#include "drawing/gdi/gdi_font_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace lumora {
namespace {

constexpr char kTimes[] = "Times New Roman";

std::uint8_t At(const TextImage& image, int x, int y) {
  return image.Coverage[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)];
}

bool HasInk(const TextImage& image) {
  return std::any_of(image.Coverage.begin(), image.Coverage.end(),
                     [](std::uint8_t c) { return c != 0; });
}

void ExpectWellFormed(const TextImage& image) {
  EXPECT_GT(image.Height, 0);
  EXPECT_EQ(image.Coverage.size(), std::size_t(image.Width) * std::size_t(image.Height));
}

class GdiFontEngineTest : public ::testing::Test {
 protected:
  GdiFontEngine fonts;
};

// GDI rounds the scaled ascent and descent each on its own, so the cell it
// gives for a positive height can be one pixel off.
TEST_F(GdiFontEngineTest, PositiveHeightIsTheCellHeight) {
  // 13: the panel's size; 25, 64, 90: overlays of 300-, 768- and 1080-pixel
  // surfaces.
  for (std::int32_t h : {13, 25, 64, 90}) {
    SCOPED_TRACE(h);
    const TextImage image = fonts.Render(kTimes, h, "12345");
    EXPECT_NEAR(image.Height, h, 1);
    ExpectWellFormed(image);
    EXPECT_GT(image.Width, 5 * h / 3);  // digits are about half an em wide
    EXPECT_LT(image.Width, 5 * h);
    EXPECT_TRUE(HasInk(image));
  }
}

TEST_F(GdiFontEngineTest, TextIsGrayscaleAntiAliasedWhiteOnNothing) {
  const TextImage image = fonts.Render(kTimes, 64, "8");
  // Solid stems and smoothed edges.
  EXPECT_NE(std::find(image.Coverage.begin(), image.Coverage.end(), 255), image.Coverage.end());
  EXPECT_TRUE(std::any_of(image.Coverage.begin(), image.Coverage.end(),
                          [](std::uint8_t c) { return c > 0 && c < 255; }));
  // The cell's top rows (above the digit) are empty: no background is drawn.
  for (int x = 0; x < image.Width; ++x) EXPECT_EQ(At(image, x, 0), 0) << x;
}

TEST_F(GdiFontEngineTest, NegativeHeightIsTheEmHeightAndZeroADefault) {
  const TextImage em = fonts.Render(kTimes, -64, "8");
  // The cell of a serif face is about 1.1 to 1.2 em.
  EXPECT_GT(em.Height, 66);
  EXPECT_LT(em.Height, 80);
  ExpectWellFormed(em);
  EXPECT_GT(em.Width, fonts.Render(kTimes, 64, "8").Width);
  const TextImage byDefault = fonts.Render(kTimes, 0, "8");
  ExpectWellFormed(byDefault);
  EXPECT_TRUE(HasInk(byDefault));
}

TEST_F(GdiFontEngineTest, WidthGrowsWithTheText) {
  const std::int32_t one = fonts.Render(kTimes, 40, "0").Width;
  const std::int32_t two = fonts.Render(kTimes, 40, "00").Width;
  const std::int32_t clock = fonts.Render(kTimes, 40, "23:59:59").Width;
  EXPECT_GT(one, 0);
  EXPECT_NEAR(two, 2 * one, 1);
  EXPECT_GT(clock, 6 * one);
  EXPECT_GT(fonts.Render(kTimes, 80, "00").Width, two);
}

TEST_F(GdiFontEngineTest, EmptyTextHasNoWidth) {
  const TextImage image = fonts.Render(kTimes, 30, "");
  EXPECT_EQ(image.Width, 0);
  EXPECT_TRUE(image.Coverage.empty());
}

TEST_F(GdiFontEngineTest, NonAsciiTextIsDecodedFromUtf8) {
  // é is one character, as wide as e; a broken sequence still renders.
  EXPECT_EQ(fonts.Render(kTimes, 40, "\xC3\xA9").Width, fonts.Render(kTimes, 40, "e").Width);
  const TextImage cyrillic = fonts.Render(kTimes, 40, "\xD0\x96\xD1\x83\xD0\xBA");  // Жук
  ExpectWellFormed(cyrillic);
  EXPECT_GT(cyrillic.Width, fonts.Render(kTimes, 40, "\xD0\x96").Width);
  EXPECT_TRUE(HasInk(cyrillic));
  const TextImage broken = fonts.Render(kTimes, 40, "a\xC3(\xFF\xE2\x82");
  EXPECT_GT(broken.Width, 0);
  ExpectWellFormed(broken);
}

TEST_F(GdiFontEngineTest, UnknownFaceFallsBackToAnotherFace) {
  for (const std::string& face :
       {std::string("No Such Face Anywhere 4711"), std::string(), std::string(200, 'x')}) {
    const TextImage image = fonts.Render(face, 64, "12:00:00");
    EXPECT_NEAR(image.Height, 64, 1);
    EXPECT_GT(image.Width, 0);
    EXPECT_TRUE(HasInk(image));
  }
}

TEST_F(GdiFontEngineTest, ExtremeHeightsAreLimited) {
  for (std::int32_t h :
       {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
    const TextImage image = fonts.Render(kTimes, h, "1");
    EXPECT_GE(image.Height, GdiFontEngine::kMaxHeight - 1);
    EXPECT_LE(image.Height, GdiFontEngine::kMaxHeight * 5 / 4);
    ExpectWellFormed(image);
  }
}

// Text wider than one drawing strip is put together without a seam: a row
// of equal digits repeats with the digit's advance all the way along (away
// from the ends, where a glyph could overhang into nothing).
TEST_F(GdiFontEngineTest, WideTextIsSeamless) {
  const std::int32_t advance = fonts.Render(kTimes, 40, "0").Width;
  const TextImage wide = fonts.Render(kTimes, 40, std::string(200, '0'));
  ASSERT_EQ(wide.Width, 200 * advance);
  ASSERT_GT(wide.Width, 2048);
  int mismatches = 0;
  for (int y = 0; y < wide.Height; ++y)
    for (int x = advance; x + 2 * advance < wide.Width; ++x)
      mismatches += At(wide, x, y) != At(wide, x + advance, y);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(GdiFontEngineTest, RepeatedRendersAreIdenticalAcrossSizes) {
  const TextImage first = fonts.Render(kTimes, 64, "10:11:12");
  for (int h = 10; h < 60; ++h) fonts.Render(kTimes, h, "10:11:12");  // churn the caches
  const TextImage again = fonts.Render(kTimes, 64, "10:11:12");
  EXPECT_EQ(first.Width, again.Width);
  EXPECT_EQ(first.Coverage, again.Coverage);
  GdiFontEngine fresh;
  EXPECT_EQ(fresh.Render(kTimes, 64, "10:11:12").Coverage, first.Coverage);
}

}  // namespace
}  // namespace lumora
#endif  // _WIN32
