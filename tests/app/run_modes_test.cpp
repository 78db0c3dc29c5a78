/*
 * Checks how the first argument picks between preview, configuration and full-screen runs, and
 * what the main window looks like and does in each. Tests of the choice itself call CreateProgram
 * and read the global Form1 before any Run; the others use the fixture's Start and then act as a
 * user would, with clicks, resizes and backend.Advance for time. An interval of 0 stands for a
 * stopped timer, and a VertexCursor of -1 for a figure with nothing drawn yet.
 */
#include "main_window_fixture.h"

namespace lumora {
namespace {

using RunModeTest = MainWindowTest;

TEST_F(RunModeTest, PreviewSwitchCreatesNoWindow) {
  for (const char* arg : {"/p", "-P", "/p:1234"}) {
    auto program = CreateProgram(backend, registry, {arg});
    EXPECT_EQ(program->MainForm(), nullptr) << arg;
    program->Run();  // returns at once
  }
}

TEST_F(RunModeTest, SecondCharacterDecidesTheMode) {
  struct Case {
    std::vector<std::string> args;
    // Case and text after the second character make no difference. "p" has no second character, so
    // like no argument or an unknown letter it gives the full-screen run.
    bool config;
  } cases[] = {{{"/c"}, true},  {{"-C"}, true}, {{"/c:1234"}, true}, {{"/s"}, false},
               {{"-s"}, false}, {{"p"}, false}, {{}, false},         {{"/a"}, false}};
  for (const Case& c : cases) {
    auto program = CreateProgram(backend, registry, c.args);
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Form1->ConfigMode, c.config) << (c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(Form1->Cursor(), c.config ? TCursor::crCross : TCursor::crNone);
  }
}

TEST_F(RunModeTest, FullScreenRunCoversTheScreenAndStartsDrawing) {
  Start({"/s"});
  EXPECT_EQ(app->Title, "Quillaris");
  EXPECT_EQ(form->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_EQ(form->Left(), 0);
  EXPECT_EQ(form->Top(), 0);
  EXPECT_EQ(form->ClientWidth(), 1024);
  EXPECT_EQ(form->ClientHeight(), 768);
  EXPECT_FALSE(form->GroupBox1->Visible());
  EXPECT_FALSE(form->Button1->Visible());
  EXPECT_TRUE(form->Image1->Visible());
  EXPECT_EQ(form->Image1->Width(), 1024);
  EXPECT_EQ(form->Image1->Picture.Bitmap.Width(), 1024);
  EXPECT_EQ(form->Image1->Picture.Bitmap.Height(), 768);
  // A twelfth of the picture's height: 768 / 12 = 64.
  EXPECT_EQ(form->OverlayHeight, 64);
  EXPECT_EQ(form->Image1->Canvas().Font.Height, 64);
  EXPECT_EQ(form->Image1->Canvas().Font.Name, "Times New Roman");
  // The centre is half the picture, 1024 / 2 and 768 / 2; the radius is the smaller half less 20,
  // 384 - 20 = 364.
  EXPECT_EQ(form->Figure.CenterX, 512);
  EXPECT_EQ(form->Figure.CenterY, 384);
  EXPECT_EQ(form->Figure.Radius, 364);
  EXPECT_EQ(State(), (RunState{333, 0, false, false, "Pause"}));
  EXPECT_FALSE(app->Icon.Empty());
  // Background inside, a one-pixel border in a colour of the random set.
  EXPECT_EQ(Pixel(500, 600), clBlack);
  EXPECT_NE(Pixel(0, 0), clBlack);
  // The border colour is random, so the corners are compared with each other.
  EXPECT_EQ(Pixel(1023, 767), Pixel(0, 0));
}

TEST_F(RunModeTest, ConfigurationModeShowsTheWindowedLayoutAndDrawsNothing) {
  Start({"/c"});
  EXPECT_EQ(form->BorderStyle(), TBorderStyle::bsSizeable);
  EXPECT_EQ(form->Width(), 542) << "the outer size stays as designed";
  EXPECT_EQ(form->Height(), 309);
  const std::int32_t cw = form->ClientWidth(), ch = form->ClientHeight();
  // The headless frame takes 4 + 4 pixels across and 23 + 4 down, leaving 534 x 282.
  EXPECT_EQ(cw, 542 - 8);
  EXPECT_EQ(ch, 309 - 27);
  EXPECT_TRUE(form->GroupBox1->Visible());
  EXPECT_EQ(form->GroupBox1->Height(), ch);
  EXPECT_EQ(form->Image1->Left(), 281);
  EXPECT_EQ(form->Image1->Width(), cw - 281);
  EXPECT_EQ(form->Image1->Height(), ch);
  EXPECT_EQ(form->Timer1->Interval(), 0u);
  // Time for about 15 line steps of 333, had the timer been running.
  backend.Advance(5000);
  EXPECT_EQ(form->Figure.VertexCursor, -1) << "nothing drawn until Start";
  form->Button1->UserClick();
  EXPECT_EQ(form->Timer1->Interval(), 333u);
}

TEST_F(RunModeTest, UserResizeRestartsARunningFigure) {
  Start({"/c"});
  form->Button1->UserClick();
  backend.Advance(333 * 3);
  EXPECT_GT(form->Figure.VertexCursor, 0);
  form->UserResized(700, 400);
  EXPECT_EQ(form->Image1->Width(), 700 - 281);
  EXPECT_EQ(form->Image1->Picture.Bitmap.Height(), 400);
  // Holds only because no time passes after the resize; a further step would move the cursor on.
  EXPECT_EQ(form->Figure.VertexCursor, -1) << "Start began the figure anew";
  EXPECT_EQ(form->Timer1->Interval(), 333u);
}

TEST_F(RunModeTest, ResizeBetweenFiguresOnlyResetsTheScene) {
  Start({"/c"});
  form->UserResized(700, 400);
  // Button1 was not clicked, so the resize must fit the picture (700 - 281 = 419 wide) without
  // starting the timer.
  EXPECT_EQ(form->Timer1->Interval(), 0u);
  EXPECT_EQ(form->Image1->Picture.Bitmap.Width(), 700 - 281);
}

TEST_F(RunModeTest, NoClockUntilItIsSwitchedOn) {
  Start({"/s"});
  EXPECT_EQ(form->Timer3->Interval(), 0u);
}

}  // namespace
}  // namespace lumora
