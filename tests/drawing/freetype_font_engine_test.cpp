// The font engine contract run against FreeType, and what is FreeType's own:
// the face lookup, the font file it falls back to, and its default size.
#include "drawing/freetype/freetype_font_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "font_engine_contract.h"

namespace lumora {
namespace {

using font_engine_contract::At;
using font_engine_contract::ExpectWellFormed;
using font_engine_contract::HasInk;
using font_engine_contract::InkedRows;
using font_engine_contract::kTimes;
using ::testing::HasSubstr;

struct FreeType {
  using Engine = FreeTypeFontEngine;
  // The cell is the face's ascender to descender at exactly the height.
  static constexpr std::int32_t kCellSlack = 0;
  static constexpr std::int32_t kMaxHeight = FreeTypeFontEngine::kMaxCell;
};

}  // namespace

namespace font_engine_contract {
INSTANTIATE_TYPED_TEST_SUITE_P(FreeType, FontEngineContract, ::lumora::FreeType);
}  // namespace font_engine_contract

namespace {

class FreeTypeFontEngineTest : public ::testing::Test {
 protected:
  FreeTypeFontEngine fonts;
};

#ifdef __linux__
TEST_F(FreeTypeFontEngineTest, TimesNewRomanResolvesToAMetricCompatibleFace) {
  EXPECT_THAT(fonts.FaceFile(kTimes), HasSubstr("LiberationSerif"));
}
#endif

TEST_F(FreeTypeFontEngineTest, MissingFontFileStillRenders) {
  FreeTypeFontEngine withMissingFile("/nonexistent/font.ttf");
  EXPECT_TRUE(HasInk(withMissingFile.Render(kTimes, 20, "5")));
}

TEST_F(FreeTypeFontEngineTest, ZeroHeightIsTheDefaultCell) {
  EXPECT_EQ(fonts.Render(kTimes, 0, "8").Height, FreeTypeFontEngine::kDefaultCell);
}

#ifdef __linux__
// The clock's face has no CJK characters: each comes from a face that has
// it (the test set's fonts-wqy-microhei), at the clock face's em and in its
// cell, one em wide. A digit is half an em.
TEST_F(FreeTypeFontEngineTest, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
  const struct {
    const char* text;
    const char* what;
  } cases[] = {
      {"\xE6\x97\xB6", "Chinese: U+65F6"},
      {"\xE6\x99\x82", "Japanese kanji: U+6642"},
      {"\xE3\x81\xB2", "Japanese kana: U+3072"},
      {"\xEC\x8B\x9C", "Korean: U+C2DC"},
  };
  for (const std::int32_t h : {25, 64}) {
    const std::int32_t em = 2 * fonts.Render(kTimes, h, "0").Width;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(h));
      const TextImage image = fonts.Render(kTimes, h, c.text);
      EXPECT_EQ(image.Height, h);
      ExpectWellFormed(image);
      EXPECT_TRUE(HasInk(image)) << "no face installed has the character (fonts-wqy-microhei)";
      EXPECT_NEAR(image.Width, em, 2);
      // Within the cell, neither cut at the top nor at the bottom.
      const auto [top, bottom] = InkedRows(image);
      EXPECT_GT(top, 0);
      EXPECT_LT(bottom, h - 1);
    }
  }
}

// Beside a stand-in's character the face's own keep every pixel, and the
// text goes on after it by the stand-in's advance.
TEST_F(FreeTypeFontEngineTest, TheFacesOwnCharactersKeepTheirPixelsBesideAStandIn) {
  const char kHan[] = "\xE6\x97\xB6";  // 时
  const TextImage hours = fonts.Render(kTimes, 25, "10");
  const TextImage han = fonts.Render(kTimes, 25, kHan);
  const TextImage clock = fonts.Render(kTimes, 25, std::string("10") + kHan + "51");
  ASSERT_EQ(clock.Height, hours.Height);
  EXPECT_NEAR(clock.Width, 2 * hours.Width + han.Width, 1);
  for (int y = 0; y < hours.Height; ++y) {
    for (int x = 0; x < hours.Width; ++x) {
      ASSERT_EQ(At(clock, x, y), At(hours, x, y)) << x << "," << y;
    }
  }
}
#endif

}  // namespace
}  // namespace lumora
