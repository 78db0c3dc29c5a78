#include "drawing/freetype/freetype_font_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace lumora {
namespace {

using ::testing::HasSubstr;

// First and last rows with any ink; {-1, -1} for none.
std::pair<int, int> InkedRows(const TextImage& image) {
  int first = -1, last = -1;
  for (int y = 0; y < image.Height; ++y) {
    const auto* row = image.Coverage.data() + std::size_t(y) * std::size_t(image.Width);
    if (std::any_of(row, row + image.Width, [](std::uint8_t c) { return c != 0; })) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

bool HasInk(const TextImage& image) { return InkedRows(image).first >= 0; }

class FreeTypeFontEngineTest : public ::testing::Test {
 protected:
  FreeTypeFontEngine fonts;
};

#ifdef __linux__
TEST_F(FreeTypeFontEngineTest, TimesNewRomanResolvesToAMetricCompatibleFace) {
  EXPECT_THAT(fonts.FaceFile("Times New Roman"), HasSubstr("LiberationSerif"));
}
#endif

TEST_F(FreeTypeFontEngineTest, PositiveHeightIsTheCellHeight) {
  const TextImage image = fonts.Render("Times New Roman", 64, "12345");
  EXPECT_EQ(image.Height, 64);
  ASSERT_EQ(image.Coverage.size(), std::size_t(image.Width) * std::size_t(image.Height));
  // Digits are half an em wide, and the em is a bit less than the cell.
  EXPECT_GT(image.Width, 5 * 22);
  EXPECT_LT(image.Width, 5 * 36);
  // Figures stand on the baseline near the ascender (about 80% of the cell
  // down) and reach up to about the cap height.
  const auto [top, bottom] = InkedRows(image);
  EXPECT_GT(top, 4);
  EXPECT_GE(bottom, 44);
  EXPECT_LE(bottom, 54);
  // Anti-aliased edges.
  EXPECT_TRUE(std::any_of(image.Coverage.begin(), image.Coverage.end(),
                          [](std::uint8_t c) { return c > 0 && c < 255; }));
  EXPECT_NE(std::find(image.Coverage.begin(), image.Coverage.end(), 255), image.Coverage.end());
}

TEST_F(FreeTypeFontEngineTest, WidthGrowsWithTheText) {
  const std::int32_t one = fonts.Render("Times New Roman", 40, "0").Width;
  const std::int32_t two = fonts.Render("Times New Roman", 40, "00").Width;
  const std::int32_t clock = fonts.Render("Times New Roman", 40, "23:59:59").Width;
  EXPECT_GT(one, 0);
  EXPECT_NEAR(two, 2 * one, 1);
  EXPECT_GT(clock, 6 * one);
  EXPECT_GT(fonts.Render("Times New Roman", 80, "00").Width, two);
}

TEST_F(FreeTypeFontEngineTest, EmptyTextHasNoWidth) {
  const TextImage image = fonts.Render("Times New Roman", 30, "");
  EXPECT_EQ(image.Width, 0);
  EXPECT_TRUE(image.Coverage.empty());
}

TEST_F(FreeTypeFontEngineTest, UnknownFaceStillRenders) {
  const TextImage image = fonts.Render("No Such Face Anywhere 4711", 64, "12:00:00");
  EXPECT_EQ(image.Height, 64);
  EXPECT_GT(image.Width, 0);
  EXPECT_TRUE(HasInk(image));
  FreeTypeFontEngine withMissingFile("/nonexistent/font.ttf");
  EXPECT_TRUE(HasInk(withMissingFile.Render("Times New Roman", 20, "5")));
}

TEST_F(FreeTypeFontEngineTest, NegativeHeightIsTheEmHeightAndZeroADefault) {
  const TextImage em = fonts.Render("Times New Roman", -64, "8");
  // The cell of a serif face is about 1.1 em.
  EXPECT_GT(em.Height, 66);
  EXPECT_LT(em.Height, 80);
  EXPECT_GT(em.Width, fonts.Render("Times New Roman", 64, "8").Width);
  const TextImage byDefault = fonts.Render("Times New Roman", 0, "8");
  EXPECT_EQ(byDefault.Height, FreeTypeFontEngine::kDefaultCell);
  EXPECT_TRUE(HasInk(byDefault));
}

TEST_F(FreeTypeFontEngineTest, ExtremeHeightsAreLimited) {
  for (std::int32_t h :
       {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
    const TextImage image = fonts.Render("Times New Roman", h, "1");
    EXPECT_GE(image.Height, FreeTypeFontEngine::kMaxCell);
    EXPECT_LE(image.Height, FreeTypeFontEngine::kMaxCell * 5 / 4);
  }
}

TEST_F(FreeTypeFontEngineTest, RepeatedRendersAreIdenticalAcrossSizes) {
  const TextImage first = fonts.Render("Times New Roman", 64, "10:11:12");
  for (int h = 10; h < 60; ++h) fonts.Render("Times New Roman", h, "10:11:12");  // churn the cache
  const TextImage again = fonts.Render("Times New Roman", 64, "10:11:12");
  EXPECT_EQ(first.Width, again.Width);
  EXPECT_EQ(first.Coverage, again.Coverage);
}

TEST_F(FreeTypeFontEngineTest, DecodesUtf8AndSurvivesBrokenSequences) {
  const std::int32_t e = fonts.Render("Times New Roman", 40, "e").Width;
  EXPECT_EQ(fonts.Render("Times New Roman", 40, "\xC3\xA9").Width,
            e);  // é: one glyph, as wide as e
  const TextImage broken = fonts.Render("Times New Roman", 40, "a\xC3(\xFF\xE2\x82");
  EXPECT_GT(broken.Width, 0);
  EXPECT_EQ(broken.Coverage.size(), std::size_t(broken.Width) * 40);
}

}  // namespace
}  // namespace lumora
