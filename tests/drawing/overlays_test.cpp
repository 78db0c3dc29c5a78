/*
 * Checks the count and clock overlays by drawing them on an in-memory picture and looking at the
 * result three ways: the rectangles the canvas reports as changed, single pixels, and the pen
 * state left behind. A fixture builds a fresh raster, font and canvas for each test, so nothing
 * carries over between tests. Within a test the order of calls matters, because a write can change
 * the pen colour, move the pen position and paint pixels that a later write reads.
 */
#include "drawing/overlays.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "drawing/fixed_font.h"
#include "drawing/printers.h"

namespace lumora {

namespace {

using ::testing::ElementsAre;

// Four different colours, so one pixel tells whether it was left alone, filled, written on or
// outlined.
constexpr TColorValue kSurface = clSilver;  // what was on the picture before
constexpr TColorValue kBg = clBlack;        // brush: overlay background
constexpr TColorValue kText = clWhite;
constexpr TColorValue kEdge = clLime;  // colour of the last figure edge

// A 1024 x 768 picture with the overlay font set up as after a scene reset:
// cell height 768 div 12 = 64. FixedFont makes each character 32 wide.
class OverlaysTest : public ::testing::Test {
 protected:
  OverlaysTest() {
    canvas.SetFontEngine(&font);
    canvas.Font.Name = "Times New Roman";
    canvas.Font.Height = kH;
    canvas.Font.Color = kText;
    canvas.Brush.Color = kBg;
    canvas.Pen.Color = kEdge;
    // Logs changes in call order, so a test can tell a box from the text drawn after it by index.
    canvas.OnChanged = [this](const TRect& r) { changes.push_back(r); };
  }

  static constexpr std::int32_t kW = 1024, kHeight = 768, kH = 64;
  // Must stay above canvas, which is initialised from it; members are built in declaration order.
  Raster raster{kW, kHeight, kSurface};
  FixedFont font;
  TCanvas canvas{raster};
  std::vector<TRect> changes;
};

TEST_F(OverlaysTest, UnframedCountBoxLeavesTheBorderAndHidesItsOutline) {
  WriteNumberOn(canvas, kH, false, 17);
  // Right and bottom are exclusive: 1.5 * 64 = 96 and 64 + 6 = 70, so (95, 69) is the last pixel
  // filled. The second rectangle is the two-character text.
  EXPECT_THAT(changes, ElementsAre(TRect{1, 1, 96, 70}, TRect{4, 4, 4 + 2 * 32, 4 + 64}));
  EXPECT_EQ(canvas.Pen.Color, kBg);  // left in place
  EXPECT_EQ(canvas.PenPos(), (TPoint{68, 4}));
  EXPECT_EQ(raster.Pixel(0, 0), kSurface);
  EXPECT_EQ(raster.Pixel(1, 1), kBg);
  EXPECT_EQ(raster.Pixel(95, 69), kBg);
  EXPECT_EQ(raster.Pixel(96, 1), kSurface);
  EXPECT_EQ(raster.Pixel(1, 70), kSurface);
  EXPECT_EQ(raster.Pixel(5, 5), kText);  // first glyph
}

TEST_F(OverlaysTest, FramedCountBoxIsOutlinedInTheCurrentPenColour) {
  WriteNumberOn(canvas, kH, true, 5);
  // With a frame the box starts at 0 instead of 1 and so covers the picture's own border pixels;
  // its right and bottom edges stay the same.
  EXPECT_THAT(changes, ElementsAre(TRect{0, 0, 96, 70}, TRect{4, 4, 36, 68}));
  EXPECT_EQ(canvas.Pen.Color, kEdge);
  for (auto [x, y] : {std::pair{0, 0}, {95, 0}, {0, 69}, {95, 69}, {40, 0}, {0, 40}})
    EXPECT_EQ(raster.Pixel(x, y), kEdge) << x << "," << y;
  EXPECT_EQ(raster.Pixel(1, 1), kBg);
  EXPECT_EQ(raster.Pixel(96, 0), kSurface);
}

TEST_F(OverlaysTest, UnframedClockBoxStopsShortOfTheRightAndBottomBorder) {
  WriteTimeOn(canvas, kW, kHeight, kH, false, "1:02:03");
  ASSERT_EQ(changes.size(), 2u);
  // The width is 3.2 * 64 = 204.8, rounded to 205, so left is 1024 - 205 - 4 = 815 and top is 768
  // - 64 - 6 = 698.
  EXPECT_EQ(changes[0], (TRect{815, 698, 1023, 767}));
  EXPECT_EQ(changes[1].left, 817);
  EXPECT_EQ(changes[1].top, 701);
  // Seven characters end at 817 + 224 = 1041, past the picture's right edge: the pen position is
  // not clipped.
  EXPECT_EQ(canvas.PenPos(), (TPoint{817 + 7 * 32, 701}));
  EXPECT_EQ(canvas.Pen.Color, kBg);
  EXPECT_EQ(raster.Pixel(815, 698), kBg);
  EXPECT_EQ(raster.Pixel(1023, 700), kSurface);
  EXPECT_EQ(raster.Pixel(900, 767), kSurface);
  EXPECT_EQ(raster.Pixel(814, 698), kSurface);
}

TEST_F(OverlaysTest, FramedClockBoxTakesItsOutlineColourFromTheTopLeftPixel) {
  raster.SetPixel(0, 0, clFuchsia);  // the frame drawn by the last scene reset
  WriteTimeOn(canvas, kW, kHeight, kH, true, "12:00:00");
  EXPECT_EQ(changes.at(0), (TRect{815, 698, 1024, 768}));
  EXPECT_EQ(canvas.Pen.Color, clFuchsia);  // left in place
  for (auto [x, y] :
       {std::pair{815, 698}, {1023, 698}, {815, 767}, {1023, 767}, {1023, 766}, {900, 767}})
    EXPECT_EQ(raster.Pixel(x, y), clFuchsia) << x << "," << y;
  EXPECT_EQ(raster.Pixel(816, 699), kBg);
}

TEST_F(OverlaysTest, FramedCountThenClockShareTheCountOutlineColour) {
  WriteNumberOn(canvas, kH, true, 8);  // outline in the edge colour, over pixel (0, 0)
  // Red must not show up: the framed clock takes its colour from pixel (0, 0), which the count
  // frame has just painted.
  canvas.Pen.Color = clRed;
  WriteTimeOn(canvas, kW, kHeight, kH, true, "0:00:00");
  EXPECT_EQ(raster.Pixel(1023, 767), kEdge);
}

// round(1.5 h) and round(3.2 h) with ties to even: h = 25 gives 38, h = 27
// gives 40, h = 3 gives 4.
struct SizeCase {
  std::int32_t h;
  // Exclusive right edge of the count box, not its width, since the unframed box starts at 1.
  std::int32_t countRight;
  std::int32_t clockWidth;
};

TEST_F(OverlaysTest, BoxSizesRoundHalvesToEven) {
  const SizeCase cases[] = {{25, 38, 80}, {27, 40, 86},  {3, 4, 10},
                            {1, 2, 3},    {64, 96, 205}, {90, 135, 288}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.h);
    canvas.Font.Height = c.h;
    // Drops the previous case's entries so that the fixed indexes below hold.
    changes.clear();
    WriteNumberOn(canvas, c.h, false, 3);
    WriteTimeOn(canvas, kW, kHeight, c.h, false, "t");
    EraseNumberOn(canvas, c.h);
    EraseTimeOn(canvas, kW, kHeight, c.h);
    const TRect count{1, 1, c.countRight, c.h + 6};
    const TRect clock{kW - c.clockWidth - 4, kHeight - c.h - 6, kW - 1, kHeight - 1};
    // Each write reports its box and then its text, each erase only its box: 2 + 2 + 1 + 1.
    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes[0], count);
    EXPECT_EQ(changes[1].left, 4);
    EXPECT_EQ(changes[2], clock);
    EXPECT_EQ(changes[3].left, kW - c.clockWidth - 2);
    EXPECT_EQ(changes[3].top, kHeight - c.h - 3);
    EXPECT_EQ(changes[4], count);
    EXPECT_EQ(changes[5], clock);
  }
}

TEST_F(OverlaysTest, EraseClearsTheBoxAndRestoresThePenColour) {
  WriteNumberOn(canvas, kH, false, 123);
  WriteTimeOn(canvas, kW, kHeight, kH, false, "23:59:59");
  // The unframed writes left the pen in the background colour; a different one here shows that
  // erasing puts back what it found.
  canvas.Pen.Color = kEdge;
  canvas.MoveTo(500, 400);
  changes.clear();

  EraseNumberOn(canvas, kH);
  EraseTimeOn(canvas, kW, kHeight, kH);
  EXPECT_THAT(changes, ElementsAre(TRect{1, 1, 96, 70}, TRect{815, 698, 1023, 767}));
  EXPECT_EQ(canvas.Pen.Color, kEdge);
  EXPECT_EQ(canvas.PenPos(), (TPoint{500, 400}));
  for (std::int32_t y = 1; y < 70; ++y)
    for (std::int32_t x = 1; x < 96; ++x) ASSERT_EQ(raster.Pixel(x, y), kBg) << x << "," << y;
  for (std::int32_t y = 698; y < 767; ++y)
    for (std::int32_t x = 815; x < 1023; ++x) ASSERT_EQ(raster.Pixel(x, y), kBg) << x << "," << y;
}

}  // namespace
}  // namespace lumora
