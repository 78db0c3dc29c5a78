/*
 * Follows the desktop's scale from its settings to the widgets. The first tests feed plain values
 * to the steps on the way: the ratio, the pixels per inch it stands for, the reading of Xft.dpi
 * and the bounds on the ratio. The last one goes the whole way with a Qt backend on an offscreen
 * screen. It steers that backend through environment variables of the process, so they are set
 * before each backend is made.
 */
#include "platform/qt/qt_scale_factor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "components/application.h"
#include "components/controls.h"
#include "components/form.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_peer_factory.h"

namespace lumora {
namespace {

// The settings are filled by position: QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, the rounding,
// then the switch for Xft.dpi's part, so a reordering of QtScaleSettings would shift the meaning
// of the rows.
struct ScaleCase {
  const char* what;
  QtScaleSettings settings;
  QtScreenFacts screen;
  double ratio;  // what Qt 6 makes of it with its own scaling on
};

// Xft.dpi counts as its share of 96, and QT_SCALE_FACTOR multiplies what comes out: 120 / 96 =
// 1.25, times 2 gives 2.5.
TEST(QtScaleFactorTest, TheDevicePixelRatioQtWouldApply) {
  const QtScreenFacts plain{"screen", 0, 96};
  const QtScreenFacts xft120{"screen", 0, 120};
  // 144 / 96 is 1.5, the halfway point at which the rounding modes part.
  const QtScreenFacts xft144{"screen", 0, 144};
  const QtScreenFacts xft192{"screen", 0, 192};
  // Places count from 0, so this screen takes the 2 of "1;2".
  const QtScreenFacts second{"HDMI-1", 1, 96};
  const ScaleCase cases[] = {
      {"nothing set", {}, plain, 1},
      {"QT_SCALE_FACTOR", {"2", {}, {}, {}, {}}, plain, 2},
      {"QT_SCREEN_SCALE_FACTORS, one for all", {{}, "2", {}, {}, {}}, plain, 2},
      {"QT_SCREEN_SCALE_FACTORS by name", {{}, "screen=1.5", {}, {}, {}}, plain, 1.5},
      {"QT_SCREEN_SCALE_FACTORS by place", {{}, "1;2", {}, {}, {}}, second, 2},
      {"QT_SCREEN_SCALE_FACTORS naming another screen", {{}, "DP-2=3", {}, {}, {}}, xft120, 1.25},
      {"Xft.dpi 120, passed through", {}, xft120, 1.25},
      {"Xft.dpi 192", {}, xft192, 2},
      {"Xft.dpi times QT_SCALE_FACTOR", {"2", {}, {}, {}, {}}, xft120, 2.5},
      {"a screen's factor replaces Xft.dpi's", {{}, "1.5", {}, {}, {}}, xft120, 1.5},
      {"rounded", {{}, {}, "Round", {}, {}}, xft120, 1},
      {"rounded up", {{}, {}, "Ceil", {}, {}}, xft120, 2},
      {"rounded down", {{}, {}, "Floor", {}, {}}, xft144, 1},
      {"halves rounded down", {{}, {}, "RoundPreferFloor", {}, {}}, xft144, 1},
      {"Xft.dpi's part switched off", {{}, {}, {}, "0", {}}, xft192, 1},
      {"QT_SCALE_FACTOR with the rest switched off", {"2", {}, {}, "0", {}}, xft192, 2},
      {"unreadable factors", {"two", "x;", {}, {}, {}}, plain, 1},
      {"a factor of 0", {"0", {}, {}, {}, {}}, plain, 1},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_DOUBLE_EQ(QtDevicePixelRatio(c.settings, c.screen), c.ratio) << c.what;
  }
}

TEST(QtScaleFactorTest, RatioAsPixelsPerInch) {
  EXPECT_EQ(PixelsPerInchOfRatio(1), 96);
  EXPECT_EQ(PixelsPerInchOfRatio(1.25), 120);
  // 1.3 * 96 = 124.8, which tells rounding from cutting off: the latter would give 124.
  EXPECT_EQ(PixelsPerInchOfRatio(1.3), 125);
  EXPECT_EQ(PixelsPerInchOfRatio(2.5), 240);
  EXPECT_EQ(PixelsPerInchOfRatio(1e12), 96 * 64) << "huge factors stay defined";
  EXPECT_EQ(PixelsPerInchOfRatio(0.001), 1);
}

// The desktop's density as the program reads it: Xft.dpi as Qt reads it
// (a whole positive number after "Xft.dpi:" and a tab), QT_FONT_DPI above
// it, and the ratio kept within 1 and what the screen bears (480 design
// pixels across its shorter side).
TEST(QtScaleFactorTest, TheDesktopsDensityAsTheProgramReadsIt) {
  const struct {
    const char* resources;
    std::optional<double> dpi;
  } xft[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120},
      {"Xft.dpi:\t96\nXft.dpi:\t144\n", 144},
      {"Xft.dpi:\t100000", 100000},
      {"Xft.dpi: 192", std::nullopt},
      {"Xft.dpi:\t96.5", std::nullopt},
      {"Xft.dpi:\t0", std::nullopt},
      {"Xft.dpi:\t-96", std::nullopt},
      {"Xft.dpi:\t99999999999999999999", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : xft) EXPECT_EQ(XftDpiOf(c.resources), c.dpi) << c.resources;

  QtScaleSettings forced;
  forced.FontDpi = "144";
  QtScaleSettings unreadable;
  unreadable.FontDpi = "lots";
  EXPECT_EQ(LogicalDpiOf(forced, 192), 144);
  EXPECT_EQ(LogicalDpiOf(unreadable, 192), 192);
  EXPECT_EQ(LogicalDpiOf({}, std::nullopt), 96);

  // The upper bound is the shorter side over 480: 1080 / 480 = 2.25, and 800 / 480 = 160 / 96. On
  // 320 x 240 it falls to 0.5, below the lower bound, and there the lower bound of 1 wins.
  const struct {
    double ratio;
    std::int32_t width, height;
    double sane;
  } ratios[] = {
      {2, 1920, 1080, 2},         {50, 1920, 1080, 2.25}, {0.01, 1920, 1080, 1},
      {2, 1280, 800, 160.0 / 96}, {3, 3840, 2160, 3},     {2, 320, 240, 1},
  };
  for (const auto& c : ratios) {
    EXPECT_DOUBLE_EQ(SaneDevicePixelRatio(c.ratio, c.width, c.height), c.sane)
        << c.ratio << " on " << c.width << " x " << c.height;
  }
  EXPECT_EQ(SaneDevicePixelRatio(std::nan(""), 1920, 1080), 1);
}

// lumora-config at QT_SCALE_FACTOR=2: Qt scales nothing (its widgets are in
// device pixels), the form scales its design by two. A factor far beyond
// what the screen bears, or one below 1, reads as the nearest sane one.
TEST(QtScaleFactorTest, QtScalesNothingWhileTheFormTakesTheScale) {
  // A 1920 x 1080 screen.
  const std::string config = ::testing::TempDir() + "qt_offscreen_1080.json";
  // The temporary stream closes at the end of this statement, so the file is written out before Qt
  // opens it.
  std::ofstream(config) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920,)"
                        << R"( "height": 1080, "logicalDpi": 96, "dpr": 1}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  // 50 is cut to 2.25, and 2.25 * 96 = 216; 0.01 is raised to 1, which is 96.
  for (const auto& [factor, ppi] : {std::pair<const char*, int>{"50", 216}, {"0.01", 96}}) {
    // Set anew in each pass, since making a backend takes the variable out of the environment, as
    // is checked further down.
    setenv("QT_SCALE_FACTOR", factor, 1);
    // QApplication refers to argc and argv for as long as it lives, so they are declared before
    // the backend and outlive it.
    int argc = 1;
    char name[] = "lumora_qt_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<Backend> backend = CreateQtBackend(argc, argv);
    EXPECT_EQ(backend->ScreenPixelsPerInch(), ppi) << "QT_SCALE_FACTOR=" << factor;
    backend.reset();
  }
  setenv("QT_SCALE_FACTOR", "2", 1);
  int argc = 1;
  char name[] = "lumora_qt_tests";
  char* argv[] = {name, nullptr};
  std::unique_ptr<Backend> backend = CreateQtBackend(argc, argv);
  {
    // The application was given the backend by reference, so this block ends its life before the
    // backend is reset below.
    TApplication app(*backend);
    EXPECT_EQ(backend->ScreenPixelsPerInch(), 192);
    EXPECT_EQ(std::getenv("QT_SCALE_FACTOR"), nullptr) << "Qt must not scale on its own";
    TForm& form = app.Make<TForm>();
    form.SetDesignBounds(10, 20, 300, 200);
    auto& button = form.Make<TButton>();
    button.SetParent(&form);
    button.SetDesignBounds(16, 18, 75, 25);
    TFont font;
    font.Height = 13;
    button.SetDesignFont(font);
    form.Show();
    QApplication::processEvents();
    QWidget* window = WidgetOf(form);
    QWidget* widget = WidgetOf(button);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(widget, nullptr);
    // A ratio of 1 means that widget units are device pixels; were Qt to scale as well, the form's
    // doubled design would be doubled again.
    EXPECT_EQ(window->devicePixelRatio(), 1);
    EXPECT_EQ(window->size(), QSize(form.ClientWidth(), form.ClientHeight()));
    EXPECT_EQ(form.Width(), 600);
    EXPECT_EQ(widget->geometry(), QRect(32, 36, 150, 50));
    EXPECT_EQ(widget->font().pixelSize(), 26);
  }
  backend.reset();
}

}  // namespace
}  // namespace lumora
