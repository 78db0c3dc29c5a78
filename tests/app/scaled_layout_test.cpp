// The windows at the desktop's scale: at 125, 150 and 200 % the designed
// positions, sizes and font heights are those of the design times the scale,
// while the drawing area keeps its device pixels (its picture, frame and
// figure are computed from the pixels it really has).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/h.h"
#include "main_window_fixture.h"

namespace lumora {
namespace {

// A control as designed at 96 pixels per inch: left, top, width, height
// and the height of its font.
struct Designed {
  const char* name;
  std::int32_t left, top, width, height, font;
};

// The options panel, relative to GroupBox1.
const Designed kPanel[] = {
    {"StaticText1", 16, 18, 123, 19, 13},  {"Edit1", 216, 16, 57, 24, 13},
    {"StaticText2", 16, 42, 157, 19, 13},  {"Edit3", 216, 40, 57, 24, 13},
    {"StaticText3", 15, 66, 188, 19, 13},  {"Edit4", 216, 64, 57, 24, 13},
    {"StaticText4", 16, 88, 121, 19, 13},  {"Edit2", 216, 88, 57, 24, 13},
    {"CheckBox9", 16, 104, 177, 17, 13},   {"CheckBox3", 16, 120, 129, 17, 13},
    {"CheckBox1", 16, 138, 113, 17, 13},   {"CheckBox4", 16, 156, 145, 17, 13},
    {"CheckBox2", 16, 174, 161, 17, 13},   {"CheckBox6", 16, 192, 97, 17, 13},
    {"CheckBox5", 16, 210, 89, 17, 13},    {"CheckBox7", 16, 224, 153, 17, 13},
    {"CheckBox8", 16, 240, 161, 17, 13},   {"Button1", 200, 140, 75, 25, 13},
    {"Button2", 200, 164, 75, 25, 13},     {"Button3", 200, 188, 75, 25, 13},
    {"Button6", 200, 212, 75, 25, 13},     {"Button7", 200, 236, 75, 25, 13},
    {"Button5", 6, 260, 83, 25, 13},       {"Button4", 88, 260, 113, 25, 13},
    {"StaticText5", 202, 264, 76, 19, 13},
};

// The help window's controls.
const Designed kHelp[] = {
    {"Memo1", 10, 12, 431, 373, 11},   {"Label1", 0, 392, 108, 13, 11},
    {"Label2", 0, 408, 134, 13, 11},   {"Label3", 336, 400, 59, 13, 11},
    {"Button1", 188, 392, 80, 25, 11},
};

// A designed length or place at the scale: the nearest pixel.
std::int32_t At(double scale, std::int32_t designed) {
  return static_cast<std::int32_t>(std::lround(designed * scale));
}

// The designed box at the scale, each edge on its own: left, top, width,
// height.
TRect Box(double scale, std::int32_t left, std::int32_t top, std::int32_t width,
          std::int32_t height) {
  return {At(scale, left), At(scale, top), At(scale, left + width), At(scale, top + height)};
}

TRect BoundsOf(const TControl& c) {
  return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
}

std::string Text(const TRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") " +
         std::to_string(r.Width()) + " x " + std::to_string(r.Height());
}

const TControl* Named(const TComponent& owner, const std::string& name) {
  for (const TComponent* c : owner.Components()) {
    if (c->Name == name) return dynamic_cast<const TControl*>(c);
  }
  return nullptr;
}

struct Scale {
  std::int32_t pixelsPerInch;
  double factor;
};
void PrintTo(const Scale& scale, std::ostream* os) { *os << scale.pixelsPerInch << " dpi"; }

// The screen at 100, 125, 150 and 200 %.
class ScaledLayoutTest : public MainWindowTest, public ::testing::WithParamInterface<Scale> {
 protected:
  void SetUp() override { backend.PixelsPerInch = GetParam().pixelsPerInch; }
};

INSTANTIATE_TEST_SUITE_P(Desktop, ScaledLayoutTest,
                         ::testing::Values(Scale{96, 1.0}, Scale{120, 1.25}, Scale{144, 1.5},
                                           Scale{192, 2.0}),
                         [](const ::testing::TestParamInfo<Scale>& info) {
                           return std::to_string(info.param.pixelsPerInch) + "dpi";
                         });

TEST_P(ScaledLayoutTest, ConfigurationWindowIsTheDesignTimesTheScaleAroundADevicePixelPicture) {
  const double s = GetParam().factor;
  // Room for the window at every one of these scales.
  backend.Screen = {2560, 1600};
  Start({"/c"});

  // The window, outer bounds; the frame (4, 23, 4, 4 here) stays as the
  // system draws it.
  EXPECT_EQ(Text(BoundsOf(*form)), Text(Box(s, 154, 131, 542, 309)));
  const std::int32_t cw = form->ClientWidth();
  const std::int32_t ch = form->ClientHeight();
  EXPECT_EQ(cw, form->Width() - 8);
  EXPECT_EQ(ch, form->Height() - 27);

  // The panel: the designed width, the client area's height.
  const std::int32_t panel = At(s, 281);
  EXPECT_EQ(Text(BoundsOf(*form->GroupBox1)), Text(TRect{0, 0, panel, ch}));
  EXPECT_EQ(form->GroupBox1->Font().Height, At(s, 13));
  EXPECT_EQ(form->Font().Height, At(s, 13));
  for (const Designed& d : kPanel) {
    SCOPED_TRACE(d.name);
    const TControl* control = Named(*form, d.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Parent(), form->GroupBox1);
    EXPECT_EQ(Text(BoundsOf(*control)), Text(Box(s, d.left, d.top, d.width, d.height)));
    EXPECT_EQ(control->Font().Height, At(s, d.font));
  }

  // The drawing area: what the panel leaves, and a picture of exactly
  // its device pixels, with the one-pixel frame on its edges.
  EXPECT_EQ(Text(BoundsOf(*form->Image1)), Text(TRect{panel, 0, cw, ch}));
  const std::int32_t w = form->Image1->Width();
  const std::int32_t h = form->Image1->Height();
  EXPECT_EQ(form->Image1->Picture.Bitmap.Width(), w);
  EXPECT_EQ(form->Image1->Picture.Bitmap.Height(), h);
  EXPECT_EQ(form->OverlayHeight, h / 12);
  form->Button1->UserClick();
  const TColorValue frame = Pixel(0, h / 2);
  EXPECT_NE(frame, clBlack);
  EXPECT_EQ(Pixel(w - 1, h / 2), frame);
  EXPECT_EQ(Pixel(w / 2, 0), frame);
  EXPECT_EQ(Pixel(w / 2, h - 1), frame);
  EXPECT_EQ(Pixel(1, h / 2), clBlack) << "the frame is one pixel wide";
  EXPECT_EQ(Pixel(w - 2, h / 2), clBlack);
  EXPECT_EQ(Pixel(w / 2, 1), clBlack);
  EXPECT_EQ(Pixel(w / 2, h - 2), clBlack);

  // The help window scales the same way.
  ASSERT_NE(HelpForm, nullptr);
  EXPECT_EQ(Text(BoundsOf(*HelpForm)), Text(Box(s, 301, 21, 460, 457)));
  EXPECT_EQ(HelpForm->Font().Height, At(s, 11));
  for (const Designed& d : kHelp) {
    SCOPED_TRACE(std::string("HelpForm ") + d.name);
    const TControl* control = Named(*HelpForm, d.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Text(BoundsOf(*control)), Text(Box(s, d.left, d.top, d.width, d.height)));
    EXPECT_EQ(control->Font().Height, At(s, d.font));
  }
}

TEST_P(ScaledLayoutTest, FullScreenRunHasTheScreensPixels) {
  Start({"/s"});
  EXPECT_EQ(Text(BoundsOf(*form)), Text(TRect{0, 0, 1024, 768}));
  EXPECT_EQ(Text(BoundsOf(*form->Image1)), Text(TRect{0, 0, 1024, 768}));
  EXPECT_EQ(form->Image1->Picture.Bitmap.Width(), 1024);
  EXPECT_EQ(form->Image1->Picture.Bitmap.Height(), 768);
  EXPECT_EQ(form->OverlayHeight, 64);
  EXPECT_FALSE(form->GroupBox1->Visible());
}

class DensityChangeTest : public MainWindowTest {};

TEST_F(DensityChangeTest, MovingToAnotherDensityLaysTheWindowOutAgainFromTheDesign) {
  backend.Screen = {2560, 1600};
  Start({"/c"});
  form->Button1->UserClick();
  backend.Advance(333 * 3);
  ASSERT_GT(form->Figure.VertexCursor, 0);

  // To a monitor at 200 %, in the rectangle the system suggests.
  form->UserDpiChanged(192, TRect{300, 200, 300 + 1084, 200 + 618});
  EXPECT_EQ(Text(BoundsOf(*form)), Text(TRect{300, 200, 1384, 818}));
  EXPECT_EQ(form->GroupBox1->Width(), 562);
  EXPECT_EQ(form->GroupBox1->Height(), 618 - 27);
  EXPECT_EQ(Text(BoundsOf(*form->Edit1)), Text(TRect{432, 32, 546, 80}));
  EXPECT_EQ(form->CheckBox9->Font().Height, 26);
  EXPECT_EQ(Text(BoundsOf(*form->Image1)), Text(TRect{562, 0, 1084 - 8, 618 - 27}));
  EXPECT_EQ(form->Image1->Picture.Bitmap.Width(), 1084 - 8 - 562);
  EXPECT_EQ(form->Figure.VertexCursor, -1) << "the running figure began anew";
  EXPECT_EQ(form->Timer1->Interval(), 333u);

  // Through 125 % and 150 % back to 100 %: the design again, exactly, and
  // the drawing area what the window's own size leaves it.
  form->UserDpiChanged(120, TRect{300, 200, 300 + 678, 200 + 386});
  form->UserDpiChanged(144, TRect{300, 200, 300 + 813, 200 + 464});
  form->UserDpiChanged(96, TRect{300, 200, 300 + 542, 200 + 309});
  for (const Designed& d : kPanel) {
    const TControl* control = Named(*form, d.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Text(BoundsOf(*control)), Text(Box(1, d.left, d.top, d.width, d.height))) << d.name;
    EXPECT_EQ(control->Font().Height, d.font) << d.name;
  }
  EXPECT_EQ(Text(BoundsOf(*form->Image1)), Text(TRect{281, 0, 534, 282}));
  EXPECT_EQ(form->Image1->Picture.Bitmap.Width(), 534 - 281);
}

// Whatever density the desktop names, each window is shown whole inside
// the work area of its monitor: at least at the design's size, at most as
// large as fits, at the design's place when that fits, else moved in.
TEST(WindowOnTheScreenTest, EveryWindowFitsTheWorkAreaAtAnyDensity) {
  struct Case {
    const char* what;
    TSize screen;
    std::optional<TRect> work;
    std::int32_t desktop;  // the desktop's pixels per inch
    std::int32_t form1;    // the density each window is shown at
    std::int32_t help;
  } cases[] = {
      {"100 %", {1024, 768}, {}, 96, 96, 96},
      {"200 % on 1280 x 800: the main window moved in", {1280, 800}, {}, 192, 192, 168},
      {"200 % with a panel at the foot", {1920, 1080}, TRect{0, 0, 1920, 1040}, 192, 192, 192},
      {"a density of 1", {1920, 1080}, {}, 1, 96, 96},
      {"a density of 0", {1920, 1080}, {}, 0, 96, 96},
      {"a density of 100000", {1920, 1080}, {}, 100000, 335, 226},
      {"a panel on the left", {1920, 1080}, TRect{200, 0, 1920, 1080}, 1000, 304, 226},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessBackend backend;
    MemoryRegistry registry;
    backend.Screen = c.screen;
    backend.WorkArea = c.work;
    backend.PixelsPerInch = c.desktop;
    auto app = CreateProgram(backend, registry, {"/c"});
    const TRect work = c.work ? *c.work : TRect{0, 0, c.screen.Width, c.screen.Height};
    EXPECT_EQ(Form1->PixelsPerInch(), c.form1);
    EXPECT_EQ(HelpForm->PixelsPerInch(), c.help);
    for (const TForm* form :
         {static_cast<const TForm*>(Form1), static_cast<const TForm*>(HelpForm)}) {
      const TRect at = BoundsOf(*form);
      EXPECT_TRUE(Contains(work, at)) << form->Name << " at " << Text(at);
      const double scale = form->PixelsPerInch() / 96.0;
      const TRect designed =
          form == Form1 ? Box(scale, 154, 131, 542, 309) : Box(scale, 301, 21, 460, 457);
      EXPECT_EQ(at.Width(), designed.Width()) << form->Name;
      EXPECT_EQ(at.Height(), designed.Height()) << form->Name;
      if (Contains(work, designed)) {
        EXPECT_EQ(Text(at), Text(designed)) << form->Name << ": the designed place";
      }
    }
  }
}

// At 200 % on a 1280 x 800 screen the main window's designed place (308,
// 262) would leave it running off the right and the bottom: it is moved in
// by as little as that takes. On a screen smaller than the design it begins
// at the top-left corner, its title bar on the screen.
TEST(WindowOnTheScreenTest, AWindowThatWouldRunOffIsMovedIn) {
  struct Case {
    TSize screen;
    std::int32_t desktop;
    TRect form1;
  } cases[] = {
      {{1280, 800}, 192, {1280 - 1084, 800 - 618, 1280, 800}},
      {{400, 240}, 96, {0, 0, 542, 309}},
  };
  for (const Case& c : cases) {
    HeadlessBackend backend;
    MemoryRegistry registry;
    backend.Screen = c.screen;
    backend.PixelsPerInch = c.desktop;
    auto app = CreateProgram(backend, registry, {"/c"});
    EXPECT_EQ(Text(BoundsOf(*Form1)), Text(c.form1)) << c.screen.Width << " x " << c.screen.Height;
  }
}

// A move to a monitor whose density is beyond sense (or below 96) keeps the
// same rule: the window is its design at the nearest density that fits,
// inside the work area, whatever rectangle the system suggests.
TEST(WindowOnTheScreenTest, ADensityChangeBeyondSenseKeepsTheWindowOnTheMonitor) {
  HeadlessBackend backend;
  MemoryRegistry registry;
  backend.Screen = {1920, 1080};
  auto app = CreateProgram(backend, registry, {"/c"});
  Form1->Show();
  struct Case {
    std::int32_t reported;
    TRect suggested;
    std::int32_t shown;
  } cases[] = {
      {100000, {300, 200, 300 + 564219, 200 + 321667}, 335},
      {1, {300, 200, 306, 203}, 96},
      {192, {300, 200, 300 + 1084, 200 + 618}, 192},
  };
  for (const Case& c : cases) {
    Form1->UserDpiChanged(c.reported, c.suggested);
    EXPECT_EQ(Form1->PixelsPerInch(), c.shown) << c.reported;
    EXPECT_TRUE(Contains(TRect{0, 0, 1920, 1080}, BoundsOf(*Form1)))
        << c.reported << ": " << Text(BoundsOf(*Form1));
    EXPECT_EQ(Form1->Width(), Box(c.shown / 96.0, 154, 131, 542, 309).Width()) << c.reported;
  }
}

}  // namespace
}  // namespace lumora
