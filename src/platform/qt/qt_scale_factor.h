#pragma once
// The desktop's scale as Qt would apply it to a screen. lumora-config lays
// its windows out in device pixels itself (its drawing area must match the
// picture pixel for pixel), so it switches Qt's own scaling off and works
// out from the same settings what Qt would have made of them: the designed
// layout is then scaled by that (components/design_scale.h).
#include <cstdint>
#include <optional>
#include <string>

namespace lumora {

struct QtScaleSettings {
  std::optional<std::string> ScaleFactor;         // QT_SCALE_FACTOR: every screen
  std::optional<std::string> ScreenScaleFactors;  // QT_SCREEN_SCALE_FACTORS
  std::optional<std::string> RoundingPolicy;      // QT_SCALE_FACTOR_ROUNDING_POLICY
  std::optional<std::string> EnableScaling;       // QT_ENABLE_HIGHDPI_SCALING
  std::optional<std::string> FontDpi;             // QT_FONT_DPI: the logical DPI

  // The settings of this process's environment.
  static QtScaleSettings FromEnvironment();
};

// The screen the window opens on.
struct QtScreenFacts {
  std::string Name;  // QScreen::name()
  int Index = 0;     // its place in QGuiApplication::screens()
  // Its logical density with Qt's scaling off: Xft.dpi (or QT_FONT_DPI) as
  // Qt reads it, 96 when the desktop sets none.
  double LogicalDpi = 96;
};

// Qt's device pixel ratio for the screen: QT_SCALE_FACTOR times the
// screen's own factor, which is its entry in QT_SCREEN_SCALE_FACTORS (by
// name or by place), else its logical DPI / 96 rounded by the rounding
// policy (PassThrough, Qt 6's default, keeps 1.25), unless
// QT_ENABLE_HIGHDPI_SCALING=0 turns that part off. Unreadable values count
// as unset, as Qt takes them.
double QtDevicePixelRatio(const QtScaleSettings& settings, const QtScreenFacts& screen);

// The ratio as pixels per inch, 96 times it, to the nearest whole number
// (from 1 to 64 times 96).
std::int32_t PixelsPerInchOfRatio(double ratio);

// The Xft.dpi an X server's resources (the root window's RESOURCE_MANAGER)
// name, read as Qt reads it: a whole positive number; nullopt for none.
std::optional<double> XftDpiOf(const std::string& resources);

// The logical DPI Qt takes for an X screen: QT_FONT_DPI when it is a whole
// positive number, else Xft.dpi, else 96. lumora-config tells Qt 96 itself
// (QT_FONT_DPI) and applies the scale this gives on its own, within sane
// bounds: Qt would take a nonsensical Xft.dpi as it stands.
double LogicalDpiOf(const QtScaleSettings& settings, std::optional<double> xftDpi);

// The ratio the program uses: Qt's, but at least 1 and at most what a screen
// of that size is taken to bear (MaxScreenPixelsPerInch), so that the
// style, the fonts and the dialogs stay usable on it.
double SaneDevicePixelRatio(double ratio, std::int32_t screenWidth, std::int32_t screenHeight);

}  // namespace lumora
