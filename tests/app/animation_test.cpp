#include <set>

#include "engine/figure_sequencer.h"
#include "main_window_fixture.h"

namespace lumora {
namespace {

using AnimationTest = MainWindowTest;

TEST_F(AnimationTest, FigureTakesNPlusOneTicksThenTheDelayThenTheNextCount) {
  Start();
  ASSERT_EQ(form->Figure.PointCount, 7);
  backend.Advance(333 * 7);
  EXPECT_EQ(form->Timer1->Interval(), 333u) << "seven edges drawn, not yet complete";
  backend.Advance(333);
  EXPECT_EQ(form->Timer1->Interval(), 0u);
  EXPECT_EQ(form->Timer2->Interval(), 1500u);
  EXPECT_EQ(form->Figure.PointCount, 8) << "an odd count moves by one";
  backend.Advance(1499);
  EXPECT_EQ(form->Timer2->Interval(), 1500u);
  backend.Advance(1);
  EXPECT_EQ(form->Timer2->Interval(), 0u);
  EXPECT_EQ(form->Timer1->Interval(), 333u);
  // 8 points: 9 ticks, then 10 with OnlyEven.
  backend.Advance(333 * 9 + 1500);
  EXPECT_EQ(form->Figure.PointCount, 10);
}

TEST_F(AnimationTest, EdgesAreDrawnInThePenColourOnTheSurface) {
  form = nullptr;
  backend.Screen = {200, 200};
  Start();
  form->RandomColor = false;
  form->RandomNew = false;
  form->Figure.PointCount = 5;
  form->Button1Click();
  // On 200x200 the circle has its centre at (100, 100) and radius 80: the
  // first tick joins vertex 3 (53, 165) to the top (100, 20).
  backend.Advance(333);
  EXPECT_EQ(Pixel(53, 165), clLime);
  EXPECT_EQ(Pixel(100, 20), clBlack) << "the end pixel is not drawn";
  EXPECT_EQ(form->Image1->Canvas().PenPos(), (TPoint{100, 20}));
  // The reference: the same edges drawn by a sequencer on a canvas of our own.
  Raster expected(200, 200, clBlack);
  TCanvas canvas(expected);
  FigureSequencer f = form->Figure;
  canvas.Pen.Color = clLime;
  f.VertexCursor = -1;
  for (int i = 0; i < 5; ++i) {
    const TickResult r = f.Tick();
    if (r.moveTo) canvas.MoveTo(r.moveTo->x, r.moveTo->y);
    if (r.lineTo) canvas.LineTo(r.lineTo->x, r.lineTo->y);
  }
  backend.Advance(333 * 4);
  for (std::int32_t y = 30; y < 170; ++y) {  // away from the count box and the border
    for (std::int32_t x = 1; x < 199; ++x) {
      ASSERT_EQ(Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(AnimationTest, NewFigureClearsTheSceneAndShowsItsCount) {
  Start();
  backend.Advance(333 * 8);
  EXPECT_NE(Pixel(512, 20), clBlack) << "the top vertex is lit by an edge";
  backend.Advance(1500);
  EXPECT_EQ(Pixel(512, 21), clBlack) << "cleared for the next figure";
  // The count box: brush colour with the text cell at (4, 4), white text.
  bool textLit = false;
  for (std::int32_t x = 4; x < 40; ++x) textLit |= Pixel(x, 30) == clWhite;
  EXPECT_TRUE(textLit);
}

TEST_F(AnimationTest, RandomColourPerEdgeOrPerFigure) {
  struct Case {
    bool randomColor, randomNew;
    bool perEdge, perFigure;
  } cases[] = {{false, false, false, false}, {false, true, false, true}, {true, false, true, true}};
  for (const Case& c : cases) {
    HeadlessBackend be;
    be.Screen = {400, 400};
    auto program = CreateProgram(be, registry, {"/s"});
    TForm1* f = Form1;
    f->RandomColor = c.randomColor;
    f->RandomNew = c.randomNew;
    f->FigureDelay = 333;
    f->Button1Click();
    // The pen of each of the seven edges of the first figures (8 ticks and
    // the figure delay each), one set of colours per figure.
    std::vector<std::set<TColorValue>> figures;
    for (int figure = 0; figure < 6; ++figure) {
      std::set<TColorValue> pens;
      const std::int32_t ticks = f->Figure.PointCount + 1;
      for (int tick = 0; tick < ticks; ++tick) {
        be.Advance(333);
        if (tick < ticks - 1) pens.insert(f->Image1->Canvas().Pen.Color);
      }
      be.Advance(333);  // the figure delay: the next figure's pen is chosen
      figures.push_back(pens);
    }
    std::set<TColorValue> all;
    bool variesWithinAFigure = false;
    for (const auto& pens : figures) {
      all.insert(pens.begin(), pens.end());
      variesWithinAFigure |= pens.size() > 1;
    }
    const std::string what = std::to_string(c.randomColor) + std::to_string(c.randomNew);
    EXPECT_EQ(variesWithinAFigure, c.perEdge) << what;
    if (!c.perFigure) {
      EXPECT_EQ(all, std::set<TColorValue>{clLime}) << what;
    } else {
      EXPECT_GT(all.size(), 1u) << what;
    }
  }
}

TEST_F(AnimationTest, ZeroDelaysHaltTheAnimation) {
  Start();
  form->LineDelay = 0;
  form->Button1Click();
  backend.Advance(5000);
  EXPECT_EQ(form->Figure.VertexCursor, -1) << "a line delay of 0 leaves the line timer stopped";
  form->LineDelay = 10;
  form->FigureDelay = 0;
  form->Button1Click();
  backend.Advance(5000);
  EXPECT_EQ(form->Timer1->Interval(), 0u);
  EXPECT_EQ(form->Timer2->Interval(), 0u);
  EXPECT_EQ(form->Figure.PointCount, 8) << "halted after one figure";
}

TEST_F(AnimationTest, StartCountOfZeroIsReportedOnceAndTheProgramCarriesOn) {
  Start();
  backend.Advance(333 * 2);
  form->Figure.PointCount = 0;
  form->Button1->UserClick();
  ASSERT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(backend.MessageBoxes[0].Caption, "Quillaris");
  EXPECT_EQ(backend.MessageBoxes[0].Text, "Floating point division by zero.");
  // The line timer kept its interval; its next tick completes the figure of
  // no points instead of failing again, and the count moves on.
  EXPECT_EQ(form->Timer1->Interval(), 333u);
  backend.Advance(333);
  EXPECT_EQ(backend.MessageBoxes.size(), 1u);
  EXPECT_EQ(form->Figure.PointCount, 2);
  EXPECT_EQ(form->Timer1->Interval(), 0u);
  EXPECT_EQ(form->Timer2->Interval(), 1500u);
  form->Figure.PointCount = 7;
  form->Button1->UserClick();
  backend.Advance(333 * 8);
  EXPECT_EQ(form->Figure.PointCount, 8) << "back to drawing";
}

// Start counts stored below 1 (a hand-edited or imported file; the command
// line refuses them) reach a count of 0 once: one box, and the run goes on
// drawing, so that a click still ends it.
TEST_F(AnimationTest, NegativeStoredStartCountsShowOneBoxAndTheRunGoesOn) {
  for (const std::int32_t stored : {-1, -2}) {
    SCOPED_TRACE(stored);
    HeadlessBackend be;
    MemoryRegistry store;
    store.SetDWord("Software\\Velmoth", "num", stored);
    auto program = CreateProgram(be, store, {"/s"});
    program->Run();
    be.Advance(333 * 40);
    ASSERT_EQ(be.MessageBoxes.size(), 1u);
    EXPECT_EQ(be.MessageBoxes[0].Text, "Floating point division by zero.");
    EXPECT_EQ(Form1->Figure.PointCount, 2);
    Form1->Image1->UserClick();
    EXPECT_TRUE(program->Terminated());
  }
}

TEST_F(AnimationTest, ClockRedrawsWithoutDisturbingTheFigure) {
  Start();
  form->DisplayTime = true;
  form->Timer3->SetInterval(125);
  backend.Advance(333 * 3);
  const TPoint pen = form->Image1->Canvas().PenPos();
  const TColorValue colour = form->Image1->Canvas().Pen.Color;
  backend.Advance(125);
  EXPECT_EQ(form->Image1->Canvas().PenPos(), pen);
  EXPECT_EQ(form->Image1->Canvas().Pen.Color, colour);
  // The clock text cell starts at (W - round(3.2h) - 2, H - h - 3) = (817, 701).
  EXPECT_EQ(Pixel(817, 701), clBlack) << "cell background";
  bool textLit = false;
  for (std::int32_t x = 818; x < 1000; ++x) textLit |= Pixel(x, 730) == clWhite;
  EXPECT_TRUE(textLit);
}

TEST_F(AnimationTest, ClockStartsWithTheRunWhenStoredOn) {
  for (const char* mode : {"/s", "/c"}) {
    HeadlessBackend be;
    registry.SetDWord("Software\\Velmoth", "displaytime", 1);
    auto program = CreateProgram(be, registry, {mode});
    EXPECT_EQ(Form1->Timer3->Interval(), 125u) << mode;
  }
}

}  // namespace
}  // namespace lumora
