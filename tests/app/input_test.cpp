#include "main_window_fixture.h"

namespace lumora {
namespace {

using InputTest = MainWindowTest;

// The four run states and how Pause, Resume, Start and Stop move between them.
TEST_F(InputTest, PauseResumeStartAndStopFollowTheStateTable) {
  // The fields are the intervals of the line timer and the figure timer, whether the run is
  // paused, whether the pause began with no figure being drawn, and the caption of Button2. An
  // interval of 0 means a stopped timer.
  const RunState drawing{333, 0, false, false, "Pause"};
  const RunState between{0, 1500, false, false, "Pause"};
  const RunState pausedDrawing{0, 0, true, false, "Resume"};
  const RunState pausedBetween{0, 0, true, true, "Resume"};
  const RunState resumedBetween{0, 1, false, false, "Pause"};

  Start();
  EXPECT_EQ(State(), drawing);
  form->Button2->UserClick();
  EXPECT_EQ(State(), pausedDrawing);
  const std::int32_t cursor = form->Figure.VertexCursor;
  backend.Advance(5000);
  EXPECT_EQ(form->Figure.VertexCursor, cursor) << "nothing runs while paused";
  form->Button2->UserClick();
  EXPECT_EQ(State(), drawing);
  backend.Advance(333);
  EXPECT_NE(form->Figure.VertexCursor, cursor) << "the figure goes on at its cursor";

  // Eight more line delays, 2664 ms, finish the figure but leave the 1500 ms wait after it
  // unfinished.
  backend.Advance(333 * 8);
  ASSERT_EQ(State(), between);
  form->Button2->UserClick();
  EXPECT_EQ(State(), pausedBetween);
  form->Button2->UserClick();
  EXPECT_EQ(State(), resumedBetween);
  // Resume set the figure timer to 1 ms, so this single millisecond fires it.
  backend.Advance(1);
  EXPECT_EQ(State(), drawing) << "the next figure begins at once";

  form->Button2->UserClick();
  form->Button1->UserClick();
  EXPECT_EQ(State(), drawing) << "Start from a pause draws a new figure";
}

TEST_F(InputTest, StopResetsTheCountButKeepsThePauseState) {
  Start();
  // 2664 ms of drawing and 1500 ms of waiting bring on the second figure, which has 8 points where
  // the first had 7.
  backend.Advance(333 * 8 + 1500);
  ASSERT_EQ(form->Figure.PointCount, 8);
  // Paused while drawing, then Stop: Resume restarts the line timer.
  form->Button2->UserClick();
  form->Button3->UserClick();
  EXPECT_EQ(form->Figure.PointCount, 7);
  EXPECT_EQ(State(), (RunState{0, 0, true, false, "Resume"}));
  form->Button2->UserClick();
  EXPECT_EQ(State(), (RunState{333, 0, false, false, "Pause"}));

  // Stopped while drawing, then Pause and Resume: the pause began idle, so
  // Resume restarts through the figure timer.
  form->Button3->UserClick();
  // Stop left both timers at 0, so this pause finds no figure in progress.
  form->Button2->UserClick();
  EXPECT_EQ(State(), (RunState{0, 0, true, true, "Resume"}));
  form->Button2->UserClick();
  EXPECT_EQ(State(), (RunState{0, 1, false, false, "Pause"}));
}

// Minus multiplies the delay by 1.5 and plus divides it by 1.5, rounded to a whole number: 333
// gives 499.5 and so 500, or 222. From 1, plus gives 0.67 and so 1 again, which keeps the delay
// from reaching 0 and stopping the timer.
TEST_F(InputTest, PlusAndMinusChangeTheSpeedAndStartTheLineTimer) {
  struct Case {
    std::int32_t from;
    char key;
    std::int32_t to;
  } cases[] = {{333, '-', 500}, {333, '+', 222}, {320, '-', 480},
               {320, '+', 213}, {1, '+', 1},     {1, '-', 2}};
  Start();
  for (const Case& c : cases) {
    form->LineDelay = c.from;
    form->UserKeyPress(c.key);
    EXPECT_EQ(form->LineDelay, c.to) << c.from << c.key;
    EXPECT_EQ(form->Timer1->Interval(), static_cast<std::uint32_t>(c.to));
  }
  // During a pause the line timer starts too, while Paused stays set.
  form->Button2->UserClick();
  form->UserKeyPress('+');
  EXPECT_TRUE(form->Paused);
  EXPECT_EQ(form->Button2->Caption(), "Resume");
  EXPECT_NE(form->Timer1->Interval(), 0u);
}

TEST_F(InputTest, SpacePausesAndOtherKeysDoNothing) {
  Start();
  form->UserKeyPress(' ');
  EXPECT_TRUE(form->Paused);
  form->UserKeyPress('x');
  form->UserKeyPress('\r');
  EXPECT_TRUE(form->Paused);
  EXPECT_FALSE(app->Terminated());
  form->UserKeyPress(' ');
  EXPECT_FALSE(form->Paused);
}

TEST_F(InputTest, EscapeEndsAtOnceWithoutTheCloseHandler) {
  Start();
  form->UserKeyPress(27);
  EXPECT_TRUE(app->Terminated());
  EXPECT_TRUE(form->Visible()) << "not closed, only terminated";
  const std::int32_t cursor = form->Figure.VertexCursor;
  // Two seconds span six line delays, so a line timer still running would have moved the cursor.
  backend.Advance(2000);
  EXPECT_EQ(form->Figure.VertexCursor, cursor);
}

TEST_F(InputTest, MouseMovementClosesOnlyAfterTheFirstPositionAndWhenAllowed) {
  struct Case {
    const char* mode;
    bool closeOnMove;
    std::vector<std::pair<int, int>> moves;
    bool closes;
  } cases[] = {
      {"/s", true, {{10, 10}}, false},               // first position only recorded
      {"/s", true, {{10, 10}, {10, 10}}, false},     // same point again
      {"/s", true, {{10, 10}, {11, 10}}, true},      // moved in x
      {"/s", true, {{10, 10}, {10, 9}}, true},       // moved in y
      {"/s", true, {{0, 0}, {5, 5}}, false},         // (0, 0) is not remembered
      {"/s", true, {{0, 0}, {5, 5}, {6, 5}}, true},  // ... the next one is
      {"/s", false, {{10, 10}, {50, 50}}, false},    // off by default
      {"/c", true, {{10, 10}, {50, 50}}, false},     // never in configuration
  };
  for (const Case& c : cases) {
    HeadlessBackend be;
    auto program = CreateProgram(be, registry, {c.mode});
    program->Run();
    TForm1* f = Form1;
    f->CloseOnMove = c.closeOnMove;
    for (auto [x, y] : c.moves) f->Image1->UserMouseMove(x, y);
    EXPECT_EQ(program->Terminated(), c.closes) << c.mode << " case with " << c.moves.size();
  }
}

TEST_F(InputTest, ClickClosesTheFullScreenRunOnlyWhenAllowed) {
  struct Case {
    const char* mode;
    bool closeOnClick;
    bool onImage;
    bool closes;
  } cases[] = {{"/s", true, true, true},
               {"/s", true, false, true},
               {"/s", false, true, false},
               {"/c", true, true, false}};
  for (const Case& c : cases) {
    HeadlessBackend be;
    auto program = CreateProgram(be, registry, {c.mode});
    program->Run();
    Form1->CloseOnClick = c.closeOnClick;
    if (c.onImage) {
      Form1->Image1->UserClick();
    } else {
      Form1->UserClick();
    }
    EXPECT_EQ(program->Terminated(), c.closes) << c.mode << c.closeOnClick << c.onImage;
    // Closing by a click hides the form, unlike Escape, which ends the program with the form still
    // visible.
    EXPECT_EQ(Form1->Visible(), !c.closes);
  }
}

// What ends the full-screen run ends it with an error box open: Escape typed
// into the box, a click, a move. Before the window shows, Escape in a box
// closes only the box (see SaveFailuresTest).
TEST_F(InputTest, AnErrorBoxOverTheFullScreenRunDoesNotKeepItFromEnding) {
  for (const char by : {'e', 'c', 'm'}) {
    SCOPED_TRACE(by);
    HeadlessBackend be;
    MemoryRegistry store;
    store.SetDWord("Software\\Velmoth", "closeonmove", 1);
    auto program = CreateProgram(be, store, {"/s"});
    program->Run();
    be.Advance(1000);
    Form1->Figure.PointCount = 0;
    be.WhileMessageBoxOpen = [&] {
      switch (by) {
        case 'e':
          be.PressKey(*Form1, 27);
          break;
        case 'c':
          Form1->Image1->UserClick();
          break;
        default:
          Form1->Image1->UserMouseMove(10, 10);
          Form1->Image1->UserMouseMove(20, 10);
          break;
      }
      EXPECT_TRUE(program->Terminated()) << "while the box is open";
    };
    Form1->Button1->UserClick();  // fails on the count of 0
    ASSERT_EQ(be.MessageBoxes.size(), 1u);
    EXPECT_TRUE(program->Terminated());
  }
}

}  // namespace
}  // namespace lumora
