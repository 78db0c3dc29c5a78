/*
 * Checks what the canvas draws and what it tells its listeners. Tests set pen, brush or font, draw
 * on a small raster, then compare the pixels, the rects or lines handed to the callbacks, and the
 * pen position. The fixture's Reset repaints the raster and empties the record, so a table of
 * cases can share one canvas. Text tests first plug in a font engine, either FixedFont or a stub
 * with chosen coverage, and the last tests check FixedFont's own cell sizes and character
 * counting.
 */
#include "drawing/canvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "drawing/fixed_font.h"
#include "drawing/font_engine.h"
#include "drawing/line_stepper.h"
#include "drawing/printers.h"

namespace lumora {

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

constexpr TColorValue kBackground = clSilver;
constexpr TColorValue kPen = clRed;
constexpr TColorValue kBrush = clNavy;
constexpr TColorValue kInk = clYellow;

// A canvas over a raster filled with kBackground, pen kPen, brush kBrush,
// recording every reported change. Pictures are drawn as text, one character
// a pixel: '.' background, 'P' pen, 'b' brush, 'F' font colour.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() { Reset(6, 5); }

  // Assigns to the existing raster object, the one the canvas was built on, so the canvas goes on
  // drawing into it. The pen position, font height, font engine and OnLine are left as they were;
  // a test that sets OnLine has to clear it itself.
  void Reset(std::int32_t w, std::int32_t h) {
    raster = Raster(w, h, kBackground);
    changes.clear();
    canvas.Pen.Color = kPen;
    canvas.Brush.Color = kBrush;
    canvas.Font.Color = kInk;
    canvas.OnChanged = [this](const TRect& r) { changes.push_back(r); };
    // With OnFilled set, a rectangle is reported there and not to OnChanged, so a leftover handler
    // would leave changes empty in the next case.
    canvas.OnFilled = nullptr;
  }

  std::vector<std::string> Picture() const {
    static const std::map<TColorValue, char> kNames{
        {kBackground, '.'}, {kPen, 'P'}, {kBrush, 'b'}, {kInk, 'F'}};
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
      std::string row;
      for (std::int32_t x = 0; x < raster.Width(); ++x) {
        const auto it = kNames.find(raster.Pixel(x, y));
        // A colour outside the four known ones becomes '?', so a wrong pixel shows up in the
        // failed comparison instead of passing for background.
        row += it == kNames.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The raster must be declared before the canvas, which is constructed from it.
  Raster raster;
  TCanvas canvas{raster};
  std::vector<TRect> changes;
};

TEST_F(CanvasTest, RectangleOverTheWholeRasterLeavesAnOuterRingInThePenColour) {
  // Sizes with a side of 1 or 2 have no inside, so every pixel is pen: 7x2 is all ring, while 3x3
  // keeps a single brush pixel and 5x4 keeps 3x2 of them.
  const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1}, {2, 2}, {3, 3},
                                                         {5, 4}, {1, 4}, {7, 2}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Reset(w, h);
    canvas.Rectangle(0, 0, w, h);
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) {
        const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        ASSERT_EQ(raster.Pixel(x, y), ring ? kPen : kBrush) << x << "," << y;
      }
    EXPECT_THAT(changes, ElementsAre(TRect{0, 0, w, h}));
  }
}

// One Rectangle call on a 6 x 5 raster: the corners as passed, the picture expected afterwards,
// and the rects expected in OnChanged, none when nothing is drawn.
struct RectCase {
  const char* name;
  std::int32_t x1, y1, x2, y2;
  std::vector<std::string> picture;
  std::vector<TRect> changed;
};

// The result for corners (1,1) and (4,4): right and bottom are exclusive, so columns and rows 1 to
// 3 are covered, eight pen pixels around one brush pixel.
const std::vector<std::string> kBox{"......", ".PPP..", ".PbP..", ".PPP..", "......"};
const std::vector<std::string> kUntouched{"......", "......", "......", "......", "......"};

// clang-format off
const RectCase kRects[] = {
    {"box", 1, 1, 4, 4, kBox, {{1, 1, 4, 4}}},
    {"corners given the other way round", 4, 4, 1, 1, kBox, {{1, 1, 4, 4}}},
    {"x swapped only", 4, 1, 1, 4, kBox, {{1, 1, 4, 4}}},
    {"one pixel", 2, 3, 3, 4, {"......", "......", "......", "..P...", "......"}, {{2, 3, 3, 4}}},
    {"one row", 1, 0, 5, 1, {".PPPP.", "......", "......", "......", "......"}, {{1, 0, 5, 1}}},
    {"past the top left: outline there is clipped away", -2, -2, 3, 3,
     {"bbP...", "bbP...", "PPP...", "......", "......"}, {{0, 0, 3, 3}}},
    {"past the bottom right", 3, 2, 99, 99,
     {"......", "......", "...PPP", "...Pbb", "...Pbb"}, {{3, 2, 6, 5}}},
    {"the whole int32 plane: only the inside shows", kMin, kMin, kMax, kMax,
     {"bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb"}, {{0, 0, 6, 5}}},
    {"zero width", 2, 1, 2, 4, kUntouched, {}},
    {"zero height", 1, 3, 5, 3, kUntouched, {}},
    {"outside the raster", 6, 0, 9, 5, kUntouched, {}},
};
// clang-format on

TEST_F(CanvasTest, RectangleFillsTheHalfOpenBoxAndOutlinesItsBorder) {
  for (const RectCase& c : kRects) {
    SCOPED_TRACE(c.name);
    Reset(6, 5);
    // Puts the pen at a known spot so that the check below can show Rectangle leaves it there,
    // even when the box is empty or off the raster.
    canvas.MoveTo(3, 2);
    canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_THAT(Picture(), ElementsAreArray(c.picture));
    EXPECT_THAT(changes, ElementsAreArray(c.changed));
    EXPECT_EQ(canvas.PenPos(), (TPoint{3, 2}));
  }
}

TEST_F(CanvasTest, RectangleReportedAsFillsGivesThePictureWhenReplayed) {
  for (const RectCase& c : kRects) {
    SCOPED_TRACE(c.name);
    Reset(6, 5);
    // Starts from the same background as the real raster and receives only the reported fills, in
    // the order they arrive. Equal pixels at the end mean the fills alone are enough to rebuild
    // the picture, clipping included.
    Raster replayed(6, 5, kBackground);
    canvas.OnFilled = [&replayed](const TRect& r, TColorValue color) {
      replayed.FillRect(r, color);
    };
    canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_THAT(changes, IsEmpty());
    for (std::int32_t y = 0; y < 5; ++y)
      for (std::int32_t x = 0; x < 6; ++x)
        ASSERT_EQ(replayed.Pixel(x, y), raster.Pixel(x, y)) << x << "," << y;
  }
}

TEST_F(CanvasTest, OnlyTheLow24BitsOfAColourAreDrawn) {
  // Picture looks colours up by their exact value, so a pixel read back with its high byte still
  // set would show as '?'.
  canvas.Pen.Color = 0xAB000000 | kPen;
  canvas.Brush.Color = 0xFF000000 | kBrush;
  canvas.Rectangle(0, 0, 3, 3);
  canvas.MoveTo(4, 0);
  canvas.LineTo(4, 3);
  EXPECT_THAT(Picture(), ElementsAre("PPP.P.", "PbP.P.", "PPP.P.", "......", "......"));
}

TEST_F(CanvasTest, LineToLeavesOutTheEndPixelAndMovesThePen) {
  canvas.MoveTo(0, 0);
  EXPECT_THAT(Picture(), ElementsAre("......", "......", "......", "......", "......"));
  // Lights columns 0 to 4 and leaves out (5,2). The next line starts there and lights it, which is
  // why row 2 ends in two pen pixels, one from each line; (5,4) stays dark.
  canvas.LineTo(5, 2);
  EXPECT_EQ(canvas.PenPos(), (TPoint{5, 2}));
  canvas.LineTo(5, 4);
  EXPECT_EQ(canvas.PenPos(), (TPoint{5, 4}));
  EXPECT_THAT(Picture(), ElementsAre("PP....", "..PP..", "....PP", ".....P", "......"));

  // A closed polygon lights each vertex once: the start of its next edge.
  Reset(6, 5);
  // The three edges light (1,1) to (3,1), then (4,1) to (4,3), then (4,4) back to (2,2). The last
  // edge leaves out (1,1), already lit by the first.
  canvas.MoveTo(1, 1);
  canvas.LineTo(4, 1);
  canvas.LineTo(4, 4);
  canvas.LineTo(1, 1);
  EXPECT_THAT(Picture(), ElementsAre("......", ".PPPP.", "..P.P.", "...PP.", "....P."));
}

TEST_F(CanvasTest, LineToThePenPositionDrawsAndReportsNothing) {
  canvas.MoveTo(2, 2);
  // Start and end are the same pixel, and the end pixel is left out, so no pixel remains.
  canvas.LineTo(2, 2);
  EXPECT_THAT(Picture(), ElementsAre("......", "......", "......", "......", "......"));
  EXPECT_THAT(changes, IsEmpty());
  EXPECT_EQ(canvas.PenPos(), (TPoint{2, 2}));
}

TEST_F(CanvasTest, LineToFarOutsideOnlyMovesThePen) {
  canvas.MoveTo(kMin, kMin);
  // The horizontal distance is 4294967295, more than an int32 can hold, so this also exercises the
  // line arithmetic at its limits.
  canvas.LineTo(kMax, kMin + 7);
  EXPECT_THAT(changes, IsEmpty());
  EXPECT_EQ(canvas.PenPos(), (TPoint{kMax, kMin + 7}));
  // From far away across the raster: the same pixels as the line's own rule.
  canvas.LineTo(kMin, kMax);
  std::vector<TPoint> expected;
  ForEachLinePixel({kMax, kMin + 7}, {kMin, kMax}, raster.Bounds(),
                   [&](std::int32_t x, std::int32_t y) {
                     expected.push_back({x, y});
                   });
  // Without this the loop below would pass with nothing to compare.
  ASSERT_FALSE(expected.empty());
  for (TPoint p : expected) EXPECT_EQ(raster.Pixel(p.x, p.y), kPen);
}

// Star edges from the middle and across a 200 x 150 raster, some running far
// outside it. Every changed pixel must lie in a reported rect, each rect in
// the raster and non-empty; a line is a few rects (at most 8), a horizontal
// or vertical one exactly its pixels, and a long diagonal stays thin: under a
// quarter of its bounding box.
TEST_F(CanvasTest, LineToReportsAFewThinRectsCoveringEveryChangedPixel) {
  struct Edge {
    TPoint from, to;
  };
  const Edge edges[] = {{{0, 0}, {199, 149}},    {{199, 0}, {0, 149}},
                        {{100, 75}, {100, 75}},  {{100, 75}, {250, 10}},
                        {{-500, 140}, {700, 3}}, {{30, -40}, {60, 400}},
                        {{199, 149}, {0, 0}},    {{0, 74}, {199, 74}},
                        {{120, 149}, {120, 0}},  {{-100000, -100000}, {100000, 100000}}};
  for (const Edge& e : edges) {
    Reset(200, 150);
    canvas.MoveTo(e.from.x, e.from.y);
    canvas.LineTo(e.to.x, e.to.y);
    SCOPED_TRACE(::testing::Message()
                 << "(" << e.from.x << "," << e.from.y << ")-(" << e.to.x << "," << e.to.y << ")");
    // Sums the rects separately, so an overlap counts twice. For a single-row or single-column
    // line, equality with the number of drawn pixels then means the one rect holds those pixels
    // and no more.
    std::int64_t area = 0;
    TRect box;
    for (const TRect& r : changes) {
      EXPECT_FALSE(r.IsEmpty());
      EXPECT_EQ(Intersect(r, raster.Bounds()), r);
      area += std::int64_t(r.Width()) * r.Height();
      box = Unite(box, r);
    }
    std::int64_t drawn = 0;
    for (std::int32_t y = 0; y < 150; ++y)
      for (std::int32_t x = 0; x < 200; ++x) {
        if (raster.Pixel(x, y) == kBackground) continue;
        ++drawn;
        bool covered = false;
        for (const TRect& r : changes)
          covered = covered || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        ASSERT_TRUE(covered) << x << "," << y;
      }
    EXPECT_LE(changes.size(), 8u);
    if (box.Width() == 1 || box.Height() == 1) {
      EXPECT_EQ(changes.size(), 1u);
      EXPECT_EQ(area, drawn);
    }
    // The 45 degree edge lights (0,0) to (149,149), a bounding box of 22500 pixels, so its rects
    // must total less than 5625. One big rect fails; eight equal ones along the diagonal take
    // about 2800.
    if (box.Width() > 100 && box.Height() > 100) {
      EXPECT_LT(area * 4, std::int64_t(box.Width()) * box.Height());
    }
  }
}

// With OnLine set a line reports itself once, with the raster's bounds,
// instead of its boxes, and lights the same pixels; a line that lights none
// reports nothing.
TEST_F(CanvasTest, LineToReportsTheLineItselfToOnLine) {
  struct Line {
    TPoint from, to;
  };
  const Line lines[] = {{{0, 0}, {199, 149}}, {{-500, 140}, {700, 3}}, {{30, -40}, {60, 400}}};
  for (const Line& l : lines) {
    Reset(200, 150);
    canvas.MoveTo(l.from.x, l.from.y);
    canvas.LineTo(l.to.x, l.to.y);
    // The first pass ran without OnLine; its picture is the reference for the second pass.
    const Raster boxed = raster;
    Reset(200, 150);
    std::vector<std::pair<TPoint, TPoint>> reported;
    canvas.OnLine = [&](TPoint from, TPoint to, const TRect& clip) {
      reported.push_back({from, to});
      EXPECT_EQ(clip, raster.Bounds());
    };
    canvas.MoveTo(l.from.x, l.from.y);
    canvas.LineTo(l.to.x, l.to.y);
    EXPECT_TRUE(changes.empty());
    ASSERT_EQ(reported.size(), 1u);
    // The end points arrive as given, not cut to the raster: the second line is reported from
    // (-500,140). The clip rect tells the listener which part was drawn.
    EXPECT_EQ(reported[0].first, l.from);
    EXPECT_EQ(reported[0].second, l.to);
    EXPECT_TRUE(std::equal(raster.Data(), raster.Data() + 200 * 150, boxed.Data()));
    // Reset does not clear OnLine. Left set, it would take the reports of the next reference pass
    // and write to a vector that no longer exists.
    canvas.OnLine = nullptr;
  }
  std::size_t calls = 0;
  canvas.OnLine = [&](TPoint, TPoint, const TRect&) { ++calls; };
  // Both x values are negative, so the line never meets the raster. It still moves the pen to
  // (-50,80), which gives the second LineTo its zero length.
  canvas.MoveTo(-10, -10);
  canvas.LineTo(-50, 80);  // outside
  canvas.LineTo(-50, 80);  // no length
  EXPECT_EQ(calls, 0u);
  canvas.OnLine = nullptr;
}

TEST_F(CanvasTest, TextOutFillsTheCellBehindTheTextAndMovesThePen) {
  FixedFont font;
  canvas.SetFontEngine(&font);
  Reset(14, 11);
  canvas.Font.Height = 8;  // cell 8, advance 4, glyphs inset by one pixel
  // The text goes to the position passed to TextOut, not to the pen.
  canvas.MoveTo(0, 0);
  canvas.TextOut(1, 2, "ab");
  // Two characters of advance 4 move x from 1 to 9, and y stays at the top of the cell, 2. The
  // line to (12,2) therefore lights columns 9 to 11.
  EXPECT_EQ(canvas.PenPos(), (TPoint{9, 2}));
  EXPECT_THAT(changes, ElementsAre(TRect{1, 2, 9, 10}));
  // A line right after the text starts where the text ended.
  canvas.LineTo(12, 2);
  EXPECT_THAT(Picture(), ElementsAre("..............",  //
                                     "..............",  //
                                     ".bbbbbbbbPPP..",  //
                                     ".bFFbbFFb.....",  //
                                     ".bFFbbFFb.....",  //
                                     ".bFFbbFFb.....",  //
                                     ".bFFbbFFb.....",  //
                                     ".bFFbbFFb.....",  //
                                     ".bFFbbFFb.....",  //
                                     ".bbbbbbbb.....",  //
                                     ".............."));
}

TEST_F(CanvasTest, TextOutIsClippedToTheRaster) {
  FixedFont font;
  canvas.SetFontEngine(&font);
  Reset(10, 6);
  canvas.Font.Height = 6;  // cell 6, advance 3: glyph column 1 covered, rows 1..4
  canvas.TextOut(-2, 3, "abcd");
  // Clipping does not shorten the advance: -2 plus four times 3 is 10. The covered columns fall on
  // x = -1, 2, 5 and 8, and the first of them is cut off.
  EXPECT_EQ(canvas.PenPos(), (TPoint{10, 3}));
  EXPECT_THAT(changes, ElementsAre(TRect{0, 3, 10, 6}));
  EXPECT_THAT(Picture(), ElementsAre("..........",  //
                                     "..........",  //
                                     "..........",  //
                                     "bbbbbbbbbb",  //
                                     "bbFbbFbbFb",  //
                                     "bbFbbFbbFb"));

  changes.clear();
  // Two advances of 3 take x to kMax + 4, which wraps to kMin + 3.
  canvas.TextOut(kMax - 2, 0, "ab");  // the pen position wraps around
  EXPECT_EQ(canvas.PenPos(), (TPoint{kMin + 3, 0}));
  EXPECT_THAT(changes, IsEmpty());
}

TEST_F(CanvasTest, TextOutOfNothingOrWithoutAFontDrawsNothing) {
  FixedFont font;
  canvas.SetFontEngine(&font);
  canvas.TextOut(2, 1, "");
  EXPECT_EQ(canvas.PenPos(), (TPoint{2, 1}));
  // With no engine there is no width to advance by, but the pen still moves to the position given.
  canvas.SetFontEngine(nullptr);
  canvas.TextOut(3, 3, "12");
  EXPECT_EQ(canvas.PenPos(), (TPoint{3, 3}));
  EXPECT_THAT(changes, IsEmpty());
  EXPECT_THAT(Picture(), ElementsAre("......", "......", "......", "......", "......"));
}

// Hands out fixed coverage and records what it was asked for.
class StubFont : public FontEngine {
 public:
  // Returns the prepared image whatever the arguments, so a test controls the coverage exactly and
  // can check which face, height and text the canvas passed on.
  TextImage Render(const std::string& face, std::int32_t height, const std::string& text) override {
    lastFace = face;
    lastHeight = height;
    lastText = text;
    return image;
  }
  TextImage image;
  std::string lastFace, lastText;
  std::int32_t lastHeight = 0;
};

TEST_F(CanvasTest, TextOutBlendsCoverageFromBrushToFontColour) {
  StubFont font;
  // Coverage 0 gives the brush colour, 255 the font colour, and 128 about half of each: red goes
  // from 10 towards 250 and reaches 10 + 240 * 128 / 255, about 130. The checks allow 1 either way
  // for rounding.
  font.image = {3, 1, {0, 128, 255}};
  canvas.SetFontEngine(&font);
  canvas.Font.Name = "Times New Roman";
  canvas.Font.Height = -17;
  // The high byte must not reach the raster: the fully covered pixel is compared with the plain
  // colour below.
  canvas.Font.Color = 0x7F000000 | MakeColor(250, 0, 100);
  canvas.Brush.Color = MakeColor(10, 200, 0);
  canvas.TextOut(1, 1, "x");
  EXPECT_EQ(font.lastFace, "Times New Roman");
  EXPECT_EQ(font.lastHeight, -17);
  EXPECT_EQ(font.lastText, "x");
  EXPECT_EQ(raster.Pixel(1, 1), MakeColor(10, 200, 0));
  EXPECT_EQ(raster.Pixel(3, 1), MakeColor(250, 0, 100));
  const TColorValue half = raster.Pixel(2, 1);
  EXPECT_NEAR(RedOf(half), 130, 1);
  EXPECT_NEAR(GreenOf(half), 100, 1);
  EXPECT_NEAR(BlueOf(half), 50, 1);
  EXPECT_EQ(canvas.PenPos(), (TPoint{4, 1}));
}

TEST_F(CanvasTest, TextOutSurvivesAnImageWithTooLittleCoverage) {
  StubFont font;
  // A 4 x 2 image calls for eight values. The seven missing ones must be treated as zero, not read
  // from beyond the vector, so those pixels get the brush colour.
  font.image = {4, 2, {255}};  // only the first value present: the rest counts as none
  canvas.SetFontEngine(&font);
  canvas.TextOut(0, 0, "?");
  EXPECT_THAT(Picture(), ElementsAre("Fbbb..", "bbbb..", "......", "......", "......"));
}

// The height asked for, with the cell height and the advance per character expected from it.
struct FixedFontCase {
  std::int32_t height, cell, advance;
};

TEST(FixedFont, CellAndAdvanceFollowTheHeight) {
  // The advance is half the cell, rounded down but at least 1: 13 gives 6, and 1 gives 1. Height 0
  // falls back to a cell of 16, a negative height can give a larger cell than its size, 18 for
  // -16, and both int32 extremes stop at 2048.
  const FixedFontCase cases[] = {{64, 64, 32}, {13, 13, 6},        {1, 1, 1},
                                 {2, 2, 1},    {0, 16, 8},         {-16, 18, 9},
                                 {-1, 1, 1},   {kMin, 2048, 1024}, {kMax, 2048, 1024}};
  FixedFont font;
  for (const FixedFontCase& c : cases) {
    SCOPED_TRACE(c.height);
    const TextImage image = font.Render("any", c.height, "12:05:09");
    EXPECT_EQ(image.Height, c.cell);
    // The text has eight characters, colons included, and each takes the same advance.
    EXPECT_EQ(image.Width, 8 * c.advance);
    EXPECT_EQ(image.Coverage.size(), std::size_t(image.Width) * std::size_t(image.Height));
  }
}

TEST(FixedFont, CountsCharactersNotBytes) {
  FixedFont font;
  EXPECT_EQ(font.Render("", 10, "").Width, 0);
  // Five bytes but three characters, each 5 wide at height 10. The next text packs two characters
  // into seven bytes, covering three- and four-byte sequences.
  EXPECT_EQ(font.Render("", 10, "\xC3\xA9t\xC3\xA9").Width, 3 * 5);             // "été"
  EXPECT_EQ(font.Render("", 10, "\xE2\x80\x94\xF0\x9F\x99\x82").Width, 2 * 5);  // em dash, emoji
}

}  // namespace
}  // namespace lumora
