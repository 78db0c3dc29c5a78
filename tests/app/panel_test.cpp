/*
 * Drives the configuration panel the way a user would and checks three places at once: the
 * control, the form field behind it and the stored registry value. The fixture has already started
 * a program on an empty registry before a test body runs. Tests that need stored values therefore
 * fill a registry of their own and create a second program on it, which they reach through Form1
 * rather than form. Timers run on the backend's virtual clock, so Advance decides exactly how far
 * a figure has got.
 */
#include "main_window_fixture.h"

namespace lumora {
namespace {

constexpr const char* kKey = "Software\\Velmoth";

class PanelTest : public MainWindowTest {
 protected:
  void SetUp() override { Start({"/c"}); }
  // One save logs 16 writes, so the log's length divided by 16 counts the saves. The division
  // would hide an incomplete save, which is why the first-run test checks the remainder first. A
  // setting added to the save changes this number here and in the tests.
  std::size_t Saves() const { return registry.WriteLog().size() / 16; }
};

TEST_F(PanelTest, FirstRunShowsTheDefaultsThroughTheHandlers) {
  // Edit3, Edit2, CheckBox1, CheckBox2, CheckBox4 and CheckBox8 changed from
  // their designed values, so their six handlers ran and saved.
  EXPECT_EQ(registry.WriteLog().size() % 16, 0u);
  EXPECT_EQ(Saves(), 6u);
  EXPECT_EQ(form->Edit1->Text(), "7");
  EXPECT_EQ(form->Edit2->Text(), "128");
  EXPECT_EQ(form->Edit3->Text(), "333");
  EXPECT_EQ(form->Edit4->Text(), "1500");
  EXPECT_TRUE(form->CheckBox4->Checked());
  EXPECT_FALSE(form->CheckBox4->Enabled()) << "random colours make the new-star colour moot";
  EXPECT_TRUE(form->Edit2->ReadOnly());
  EXPECT_EQ(form->Edit2->Color(), clSilver);
  EXPECT_EQ(form->CheckBox3->Caption(), "\"Ping-Pong\" mode");
}

TEST_F(PanelTest, StoredValuesShowWithoutRunningUnchangedHandlers) {
  HeadlessBackend be;
  MemoryRegistry reg;
  // The stored values other than ping-pong match what the controls show by design, so showing them
  // changes nothing and saves nothing. The start count and figure delay are left out because their
  // defaults, 7 and 1500, match the design too.
  reg.SetDWord(kKey, "int", 320);
  reg.SetDWord(kKey, "total", 100);
  reg.SetDWord(kKey, "randomcolor", 0);
  reg.SetDWord(kKey, "shownumber", 0);
  reg.SetDWord(kKey, "closeonclick", 0);
  reg.SetDWord(kKey, "pingpong", 1);
  auto program = CreateProgram(be, reg, {"/c"});
  // Only CheckBox3 (ping-pong on) and CheckBox4 (grayed to checked) changed.
  EXPECT_EQ(reg.WriteLog().size(), 2u * 16);
  EXPECT_TRUE(Form1->CheckBox4->Enabled());
  EXPECT_FALSE(Form1->Edit2->ReadOnly());
  EXPECT_EQ(Form1->Edit2->Color(), clWhite);
}

// Each stored value shows in its own control.
TEST_F(PanelTest, EveryStoredValueShowsInItsControl) {
  HeadlessBackend be;
  MemoryRegistry reg;
  // The four numbers differ from one another and from the defaults, so a value shown in the wrong
  // edit box fails the test.
  const std::pair<const char*, std::int32_t> stored[] = {
      {"int", 250},       {"num", 9},         {"total", 60},      {"int2", 700},
      {"randomcolor", 0}, {"shownumber", 0},  {"pingpong", 1},    {"randomnew", 0},
      {"framearound", 1}, {"displaytime", 1}, {"closeonmove", 1}, {"closeonclick", 0},
      {"onlyeven", 0}};
  for (auto [name, value] : stored) reg.SetDWord(kKey, name, value);
  auto program = CreateProgram(be, reg, {"/c"});
  const TForm1& f = *Form1;
  EXPECT_EQ(f.Edit3->Text(), "250");
  EXPECT_EQ(f.Edit1->Text(), "9");
  EXPECT_EQ(f.Edit2->Text(), "60");
  EXPECT_EQ(f.Edit4->Text(), "700");
  const std::pair<TCheckBox*, bool> boxes[] = {
      {f.CheckBox1, false}, {f.CheckBox2, false}, {f.CheckBox3, true},
      {f.CheckBox4, false}, {f.CheckBox5, true},  {f.CheckBox6, true},
      {f.CheckBox7, true},  {f.CheckBox8, false}, {f.CheckBox9, false}};
  for (auto [box, checked] : boxes) EXPECT_EQ(box->Checked(), checked) << box->Name;
}

// Unparsable text is treated differently by the boxes. The two delay boxes replace it with 320 or
// 1500, while the two count boxes leave the text standing and set the field to 128 or 7. Empty
// text counts as 0, which the start count raises to 1; a negative start count goes through
// unchanged. The 320 is not the first-run delay of 333.
TEST_F(PanelTest, EditBoxesFallBackOnTextThatIsNoNumber) {
  struct Case {
    TEdit* TForm1::*edit;
    std::string typed;
    std::string shown;
    std::int32_t value;
    std::int32_t (*field)(const TForm1&);
  } cases[] = {
      {&TForm1::Edit3, "abc", "320", 320, [](const TForm1& f) { return f.LineDelay; }},
      {&TForm1::Edit3, "", "0", 0, [](const TForm1& f) { return f.LineDelay; }},
      {&TForm1::Edit3, "0250", "250", 250, [](const TForm1& f) { return f.LineDelay; }},
      {&TForm1::Edit4, "x", "1500", 1500, [](const TForm1& f) { return f.FigureDelay; }},
      {&TForm1::Edit4, "", "0", 0, [](const TForm1& f) { return f.FigureDelay; }},
      {&TForm1::Edit2, "", "0", 0, [](const TForm1& f) { return f.Figure.EndCount; }},
      {&TForm1::Edit2, "lots", "lots", 128, [](const TForm1& f) { return f.Figure.EndCount; }},
      {&TForm1::Edit1, "0", "1", 1, [](const TForm1& f) { return f.Figure.PointCount; }},
      {&TForm1::Edit1, "", "1", 1, [](const TForm1& f) { return f.Figure.StartCount; }},
      {&TForm1::Edit1, "ten", "ten", 7, [](const TForm1& f) { return f.Figure.PointCount; }},
      {&TForm1::Edit1, "-3", "-3", -3, [](const TForm1& f) { return f.Figure.StartCount; }},
  };
  for (const Case& c : cases) {
    TEdit* edit = form->*c.edit;
    // Every case starts from the same valid number, so the typed text is a real change and no
    // result is left over from the case before.
    edit->SetText("42");
    edit->UserChangedText(c.typed);
    EXPECT_EQ(edit->Text(), c.shown) << edit->Name << " '" << c.typed << "'";
    EXPECT_EQ(c.field(*form), c.value) << edit->Name << " '" << c.typed << "'";
  }
  EXPECT_TRUE(backend.MessageBoxes.empty());
}

TEST_F(PanelTest, StoredStartCountOfZeroBecomesOne) {
  HeadlessBackend be;
  MemoryRegistry reg;
  // The correction happens while the stored value is shown, in the full-screen run as well, and it
  // is written back: the registry holds 1 afterwards.
  reg.SetDWord(kKey, "num", 0);
  auto program = CreateProgram(be, reg, {"/s"});
  EXPECT_EQ(Form1->Edit1->Text(), "1");
  EXPECT_EQ(Form1->Figure.PointCount, 1);
  EXPECT_EQ(reg.DWord(kKey, "num"), 1);
  EXPECT_TRUE(be.MessageBoxes.empty());
}

// A start count typed as "-0" is no "0" that becomes "1": the count is 0,
// and every press of Start fails on it. Each press is the user's own, so
// each shows its box.
TEST_F(PanelTest, EveryPressOfStartOnACountOfZeroShowsItsBox) {
  form->Edit1->UserChangedText("-0");
  EXPECT_EQ(form->Figure.PointCount, 0);
  for (int press = 1; press <= 3; ++press) {
    form->Button1->UserClick();
    // This has to stop the test on failure, since back() on an empty list is undefined.
    ASSERT_EQ(backend.MessageBoxes.size(), static_cast<std::size_t>(press));
    EXPECT_EQ(backend.MessageBoxes.back().Text, "Floating point division by zero.");
  }
}

TEST_F(PanelTest, CountEditsStopTheEdgesAndDelayEditsDoNot) {
  form->Button1->UserClick();
  // Two ticks into a figure of 7 points the line timer is still running, which the checks on its
  // interval depend on.
  backend.Advance(333 * 2);
  form->Edit3->UserChangedText("100");
  EXPECT_EQ(form->Timer1->Interval(), 100u) << "a running line timer takes the new delay";
  form->Edit4->UserChangedText("900");
  EXPECT_EQ(form->Timer1->Interval(), 100u);
  form->Edit1->UserChangedText("9");
  EXPECT_EQ(form->Timer1->Interval(), 0u);
  EXPECT_EQ(form->Figure.PointCount, 9);

  // Between figures the figure timer still brings the next figure.
  form->Button1->UserClick();
  // Ten ticks of 100 ms complete the figure of 9 points and end inside the 900 ms wait before the
  // next one, so the figure timer is the one running.
  backend.Advance(100 * 10);
  ASSERT_EQ(form->Timer2->Interval(), 900u);
  form->Edit2->UserChangedText("20");
  EXPECT_EQ(form->Timer2->Interval(), 900u);
  backend.Advance(900);
  EXPECT_EQ(form->Timer1->Interval(), 100u);
}

TEST_F(PanelTest, CheckBoxesApplyAndSaveTheirSettings) {
  // CheckBox4 is missing from the table because it is disabled while random colours are on; it is
  // clicked further down, once CheckBox1 is cleared.
  struct Case {
    TCheckBox* TForm1::*box;
    const char* value;
    bool (*field)(const TForm1&);
  } cases[] = {
      {&TForm1::CheckBox1, "randomcolor", [](const TForm1& f) { return f.RandomColor; }},
      {&TForm1::CheckBox2, "shownumber", [](const TForm1& f) { return f.ShowNumber; }},
      {&TForm1::CheckBox3, "pingpong", [](const TForm1& f) { return f.Figure.PingPong; }},
      {&TForm1::CheckBox5, "framearound", [](const TForm1& f) { return f.FrameAround; }},
      {&TForm1::CheckBox6, "displaytime", [](const TForm1& f) { return f.DisplayTime; }},
      {&TForm1::CheckBox7, "closeonmove", [](const TForm1& f) { return f.CloseOnMove; }},
      {&TForm1::CheckBox8, "closeonclick", [](const TForm1& f) { return f.CloseOnClick; }},
      {&TForm1::CheckBox9, "onlyeven", [](const TForm1& f) { return f.Figure.OnlyEven; }},
  };
  for (const Case& c : cases) {
    TCheckBox* box = form->*c.box;
    // Two clicks show both the 1 and the 0 being stored and return the box to its first state, so
    // the side effects below start from the panel's defaults.
    for (int i = 0; i < 2; ++i) {
      box->UserClick();
      EXPECT_EQ(c.field(*form), box->Checked()) << c.value;
      EXPECT_EQ(registry.DWord(kKey, c.value), box->Checked() ? 1 : 0) << c.value;
    }
  }
  // Side effects: the new-star box follows random colours, the end count
  // box follows ping-pong, the clock timer follows the time display.
  form->CheckBox1->SetChecked(false);
  EXPECT_TRUE(form->CheckBox4->Enabled());
  form->CheckBox4->UserClick();
  EXPECT_EQ(form->RandomNew, form->CheckBox4->Checked());
  form->CheckBox3->SetChecked(true);
  EXPECT_FALSE(form->Edit2->ReadOnly());
  EXPECT_EQ(form->Edit2->Color(), clWhite);
  form->CheckBox6->SetChecked(true);
  EXPECT_EQ(form->Timer3->Interval(), 125u);
  form->CheckBox6->SetChecked(false);
  EXPECT_EQ(form->Timer3->Interval(), 0u);
}

TEST_F(PanelTest, HidingTheCountDuringAFigureBlanksItsBoxOnly) {
  form->Button1->UserClick();
  backend.Advance(333 * 4);
  const std::int32_t h = form->OverlayHeight;
  // With a height of 0 the bound on x would be (0 + 1) / 2 = 0, and the loop would pass without
  // looking at a pixel.
  ASSERT_GT(h, 0);
  // Blanking the box draws on the same canvas as the unfinished figure, so the pen's colour and
  // position are noted here and must be the same afterwards.
  const TColorValue pen = form->Image1->Canvas().Pen.Color;
  const TPoint at = form->Image1->Canvas().PenPos();
  form->CheckBox2->UserClick();
  for (std::int32_t y = 1; y < h + 6; ++y) {
    // The box is one and a half times as wide as the overlay height, rounded up: a height of 13
    // gives (39 + 1) / 2 = 20, so x runs from 1 to 19 and y from 1 to 18.
    for (std::int32_t x = 1; x < (3 * h + 1) / 2; ++x)
      ASSERT_EQ(Pixel(x, y), clBlack) << x << "," << y;
  }
  EXPECT_EQ(form->Image1->Canvas().Pen.Color, pen) << "the remaining edges keep their colour";
  EXPECT_EQ(form->Image1->Canvas().PenPos(), at);
}

TEST_F(PanelTest, ColourDialogOpensOnItsLastChoiceAndResetsTheScene) {
  form->Button1->UserClick();
  backend.Advance(333 * 3);
  // The answers are used up in order: a cancel, then the background colour, then the drawing
  // colour.
  backend.ColorDialogAnswers = {std::nullopt, TColorValue{0x102030}, TColorValue{0x0000FF}};
  form->Button4->UserClick();  // cancelled: the surface is still cleared
  EXPECT_EQ(form->BgColor, clBlack);
  // This is the topmost point of the figure's circle, as y grows downwards. Black here shows that
  // the edges drawn so far are gone even though the dialog was cancelled.
  EXPECT_EQ(Pixel(form->Figure.CenterX, form->Figure.CenterY - form->Figure.Radius), clBlack);
  form->Button4->UserClick();
  EXPECT_EQ(form->BgColor, 0x102030u);
  EXPECT_EQ(Pixel(100, 100), 0x102030u);
  EXPECT_EQ(registry.DWord(kKey, "bgcolor"), 0x102030);
  form->Button5->UserClick();
  EXPECT_EQ(form->DrawColor, 0x0000FFu);
  EXPECT_EQ(registry.DWord(kKey, "drawcolor"), 0x0000FF);
  // Both buttons share the dialog's memory: the cancel leaves it at black, and the drawing
  // colour's dialog opens on the background just chosen, not on the current drawing colour.
  EXPECT_EQ(backend.ColorDialogOpenedWith, (std::vector<TColorValue>{clBlack, clBlack, 0x102030}));
  EXPECT_EQ(form->Timer1->Interval(), 333u) << "the figure goes on";
}

TEST_F(PanelTest, FontColourButtonRedrawsTheScene) {
  backend.ColorDialogAnswers = {TColorValue{0x00FFFF}};
  form->Button7->UserClick();
  EXPECT_EQ(form->FontColor, 0x00FFFFu);
  // The canvas font must change along with the field, since text is drawn with the canvas's own
  // font.
  EXPECT_EQ(form->Image1->Canvas().Font.Color, 0x00FFFFu);
  EXPECT_EQ(registry.DWord(kKey, "fontcolor"), 0x00FFFF);
}

}  // namespace
}  // namespace lumora
