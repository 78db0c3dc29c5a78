#pragma once
// What every font engine promises, whichever system draws its text: one
// typed test suite, FontEngineContract, which each engine's test file runs
// with INSTANTIATE_TYPED_TEST_SUITE_P and a traits type:
//
//   struct Traits {
//     using Engine = ...;  // a default-constructible FontEngine
//     // How far the cell of a positive height may be from that height.
//     static constexpr std::int32_t kCellSlack = ...;
//     // The height heights beyond it either way are drawn at.
//     static constexpr std::int32_t kMaxHeight = ...;
//   };
//
// The sizes are those the program draws: 13, the panel's; 25, 64 and 90,
// the overlays of 300-, 768- and 1080-pixel surfaces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "drawing/font_engine.h"

namespace lumora {
namespace font_engine_contract {

constexpr char kTimes[] = "Times New Roman";

inline std::uint8_t At(const TextImage& image, int x, int y) {
  return image.Coverage[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)];
}

// First and last rows with any ink; {-1, -1} for none.
inline std::pair<int, int> InkedRows(const TextImage& image) {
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

inline bool HasInk(const TextImage& image) {
  return std::any_of(image.Coverage.begin(), image.Coverage.end(),
                     [](std::uint8_t c) { return c != 0; });
}

inline void ExpectWellFormed(const TextImage& image) {
  EXPECT_GT(image.Height, 0);
  EXPECT_EQ(image.Coverage.size(), std::size_t(image.Width) * std::size_t(image.Height));
}

template <class Traits>
class FontEngineContract : public ::testing::Test {
 protected:
  static constexpr std::int32_t kSlack = Traits::kCellSlack;
  typename Traits::Engine fonts;
};

TYPED_TEST_SUITE_P(FontEngineContract);

TYPED_TEST_P(FontEngineContract, PositiveHeightIsTheCellHeight) {
  for (std::int32_t h : {13, 25, 64, 90}) {
    SCOPED_TRACE(h);
    const TextImage image = this->fonts.Render(kTimes, h, "12345");
    EXPECT_NEAR(image.Height, h, this->kSlack);
    ExpectWellFormed(image);
    EXPECT_GT(image.Width, 5 * h / 3);  // digits are about half an em wide
    EXPECT_LT(image.Width, 5 * h);
    EXPECT_TRUE(HasInk(image));
  }
  const TextImage image = this->fonts.Render(kTimes, 64, "12345");
  // Digits are half an em wide, and the em is a bit less than the cell.
  EXPECT_GT(image.Width, 5 * 22);
  EXPECT_LT(image.Width, 5 * 36);
  // Figures stand on the baseline near the ascender (about 80% of the cell
  // down) and reach up to about the cap height.
  const auto [top, bottom] = InkedRows(image);
  EXPECT_GT(top, 4);
  EXPECT_GE(bottom, 44);
  EXPECT_LE(bottom, 54);
}

TYPED_TEST_P(FontEngineContract, TextIsGrayscaleAntiAliasedWhiteOnNothing) {
  for (const char* text : {"8", "12345"}) {
    SCOPED_TRACE(text);
    const TextImage image = this->fonts.Render(kTimes, 64, text);
    // Solid stems and smoothed edges.
    EXPECT_NE(std::find(image.Coverage.begin(), image.Coverage.end(), 255), image.Coverage.end());
    EXPECT_TRUE(std::any_of(image.Coverage.begin(), image.Coverage.end(),
                            [](std::uint8_t c) { return c > 0 && c < 255; }));
    // The cell's top row (above the digits) is empty: no background is drawn.
    for (int x = 0; x < image.Width; ++x) EXPECT_EQ(At(image, x, 0), 0) << x;
  }
}

TYPED_TEST_P(FontEngineContract, NegativeHeightIsTheEmHeightAndZeroADefault) {
  const TextImage em = this->fonts.Render(kTimes, -64, "8");
  // The cell of a serif face is about 1.1 to 1.2 em.
  EXPECT_GT(em.Height, 66);
  EXPECT_LT(em.Height, 80);
  ExpectWellFormed(em);
  EXPECT_GT(em.Width, this->fonts.Render(kTimes, 64, "8").Width);
  const TextImage byDefault = this->fonts.Render(kTimes, 0, "8");
  ExpectWellFormed(byDefault);
  EXPECT_TRUE(HasInk(byDefault));
}

TYPED_TEST_P(FontEngineContract, WidthGrowsWithTheText) {
  const std::int32_t one = this->fonts.Render(kTimes, 40, "0").Width;
  const std::int32_t two = this->fonts.Render(kTimes, 40, "00").Width;
  const std::int32_t clock = this->fonts.Render(kTimes, 40, "23:59:59").Width;
  EXPECT_GT(one, 0);
  EXPECT_NEAR(two, 2 * one, 1);
  EXPECT_GT(clock, 6 * one);
  EXPECT_GT(this->fonts.Render(kTimes, 80, "00").Width, two);
}

TYPED_TEST_P(FontEngineContract, EmptyTextHasNoWidth) {
  const TextImage image = this->fonts.Render(kTimes, 30, "");
  EXPECT_EQ(image.Width, 0);
  EXPECT_TRUE(image.Coverage.empty());
}

TYPED_TEST_P(FontEngineContract, TextIsDecodedFromUtf8AndBrokenSequencesStillRender) {
  // é is one character, as wide as e.
  EXPECT_EQ(this->fonts.Render(kTimes, 40, "\xC3\xA9").Width,
            this->fonts.Render(kTimes, 40, "e").Width);
  const TextImage cyrillic = this->fonts.Render(kTimes, 40, "\xD0\x96\xD1\x83\xD0\xBA");  // Жук
  ExpectWellFormed(cyrillic);
  EXPECT_GT(cyrillic.Width, this->fonts.Render(kTimes, 40, "\xD0\x96").Width);
  EXPECT_TRUE(HasInk(cyrillic));
  const TextImage broken = this->fonts.Render(kTimes, 40, "a\xC3(\xFF\xE2\x82");
  EXPECT_GT(broken.Width, 0);
  EXPECT_NEAR(broken.Height, 40, this->kSlack);
  ExpectWellFormed(broken);
}

TYPED_TEST_P(FontEngineContract, UnknownFaceFallsBackToAnotherFace) {
  for (const std::string& face :
       {std::string("No Such Face Anywhere 4711"), std::string(), std::string(200, 'x')}) {
    SCOPED_TRACE(face);
    const TextImage image = this->fonts.Render(face, 64, "12:00:00");
    EXPECT_NEAR(image.Height, 64, this->kSlack);
    EXPECT_GT(image.Width, 0);
    EXPECT_TRUE(HasInk(image));
  }
}

TYPED_TEST_P(FontEngineContract, ExtremeHeightsAreLimited) {
  for (std::int32_t h :
       {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(h);
    const TextImage image = this->fonts.Render(kTimes, h, "1");
    EXPECT_GE(image.Height, TypeParam::kMaxHeight - this->kSlack);
    EXPECT_LE(image.Height, TypeParam::kMaxHeight * 5 / 4);
    ExpectWellFormed(image);
  }
}

// A long text is put together without a seam (an engine may draw it in
// strips): a row of equal digits repeats with the digit's advance all the
// way along, away from the ends, where a glyph could overhang into nothing.
TYPED_TEST_P(FontEngineContract, WideTextIsSeamless) {
  const std::int32_t advance = this->fonts.Render(kTimes, 40, "0").Width;
  const TextImage wide = this->fonts.Render(kTimes, 40, std::string(200, '0'));
  ASSERT_EQ(wide.Width, 200 * advance);
  ASSERT_GT(wide.Width, 2048);
  int mismatches = 0;
  for (int y = 0; y < wide.Height; ++y)
    for (int x = advance; x + 2 * advance < wide.Width; ++x)
      mismatches += At(wide, x, y) != At(wide, x + advance, y);
  EXPECT_EQ(mismatches, 0);
}

TYPED_TEST_P(FontEngineContract, RepeatedRendersAreIdenticalAcrossSizes) {
  const TextImage first = this->fonts.Render(kTimes, 64, "10:11:12");
  for (int h = 10; h < 60; ++h) this->fonts.Render(kTimes, h, "10:11:12");  // churn the caches
  const TextImage again = this->fonts.Render(kTimes, 64, "10:11:12");
  EXPECT_EQ(first.Width, again.Width);
  EXPECT_EQ(first.Coverage, again.Coverage);
  typename TypeParam::Engine fresh;
  EXPECT_EQ(fresh.Render(kTimes, 64, "10:11:12").Coverage, first.Coverage);
}

REGISTER_TYPED_TEST_SUITE_P(FontEngineContract, PositiveHeightIsTheCellHeight,
                            TextIsGrayscaleAntiAliasedWhiteOnNothing,
                            NegativeHeightIsTheEmHeightAndZeroADefault, WidthGrowsWithTheText,
                            EmptyTextHasNoWidth, TextIsDecodedFromUtf8AndBrokenSequencesStillRender,
                            UnknownFaceFallsBackToAnotherFace, ExtremeHeightsAreLimited,
                            WideTextIsSeamless, RepeatedRendersAreIdenticalAcrossSizes);

}  // namespace font_engine_contract
}  // namespace lumora
