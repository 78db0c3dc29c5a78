// The font engine contract run against FreeType, and what is FreeType's own:
// the face lookup, the font file it falls back to, and its default size.
#include "drawing/freetype/freetype_font_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font_engine_contract.h"

namespace lumora {
namespace {

using font_engine_contract::HasInk;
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

}  // namespace
}  // namespace lumora
