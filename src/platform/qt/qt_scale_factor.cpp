#include "platform/qt/qt_scale_factor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "components/design_scale.h"

namespace lumora {

namespace {

// A variable set to nothing comes back as an empty string, not as nullopt; Factor turns that down.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// A positive decimal number spelled wholly as one, as Qt reads a factor:
// with a full stop whatever the locale (strtod would take "1.5" as 1 where
// the decimal separator is a comma, and the program runs in the user's
// locale).
std::optional<double> Factor(const std::string& text) {
  const char* first = text.c_str();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  double value = 0;
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (first == last || read.ec != std::errc() || read.ptr != last || !std::isfinite(value) ||
      value <= 0)
    return std::nullopt;
  return value;
}

// Empty parts are kept, because ScreenEntry counts places: in ";2" the factor belongs to the
// screen with index 1.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type at = 0;
  for (;;) {
    const std::string::size_type end = text.find(separator, at);
    parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return parts;
    at = end + 1;
  }
}

// The screen's entry in QT_SCREEN_SCALE_FACTORS: "name=factor" entries
// name a screen; plain factors go to the screens in order.
std::optional<double> ScreenEntry(const std::string& list, const QtScreenFacts& screen) {
  const std::vector<std::string> entries = Split(list, ';');
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    // The last equals sign divides the entry, so a screen's name may contain one.
    const std::string::size_type equals = entry.rfind('=');
    if (equals != std::string::npos && equals > 0) {
      if (entry.substr(0, equals) == screen.Name) return Factor(entry.substr(equals + 1));
    } else if (static_cast<int>(i) == screen.Index) {
      return Factor(entry);
    }
  }
  return std::nullopt;
}

// A factor of 1.5 becomes 2 with Round but 1 with RoundPreferFloor, which goes up only above the
// half. An unknown policy leaves the factor unrounded, though still at least 1.
double Rounded(double factor, const std::optional<std::string>& policy) {
  if (!policy || *policy == "PassThrough") return factor;
  double rounded = factor;
  if (*policy == "Round") {
    rounded = std::floor(factor + 0.5);
  } else if (*policy == "Ceil") {
    rounded = std::ceil(factor);
  } else if (*policy == "Floor") {
    rounded = std::floor(factor);
  } else if (*policy == "RoundPreferFloor") {
    rounded = factor - std::floor(factor) <= 0.5 ? std::floor(factor) : std::ceil(factor);
  }
  // A desktop is never scaled below 100 % by the rounding.
  return std::max(rounded, 1.0);
}

}  // namespace

QtScaleSettings QtScaleSettings::FromEnvironment() {
  return {Env("QT_SCALE_FACTOR"), Env("QT_SCREEN_SCALE_FACTORS"),
          Env("QT_SCALE_FACTOR_ROUNDING_POLICY"), Env("QT_ENABLE_HIGHDPI_SCALING"),
          Env("QT_FONT_DPI")};
}

double QtDevicePixelRatio(const QtScaleSettings& settings, const QtScreenFacts& screen) {
  double global = 1;
  if (settings.ScaleFactor) global = Factor(*settings.ScaleFactor).value_or(1);
  double own = 1;
  std::optional<double> entry;
  if (settings.ScreenScaleFactors) entry = ScreenEntry(*settings.ScreenScaleFactors, screen);
  if (entry) {
    own = *entry;
  } else if (settings.EnableScaling != std::optional<std::string>("0") && screen.LogicalDpi > 0) {
    // At 120 DPI without a policy this is 1.25; a global factor of 2 makes the ratio 2.5.
    own = Rounded(screen.LogicalDpi / 96.0, settings.RoundingPolicy);
  }
  return global * own;
}

std::int32_t PixelsPerInchOfRatio(double ratio) {
  // Within 1 and 64 times 96, so that the conversion is defined whatever
  // factor the environment names.
  const double ppi = std::round(96.0 * ratio);
  // Written as a negation so that NaN ends here as well.
  if (!(ppi >= 1)) return 1;
  return static_cast<std::int32_t>(std::min(ppi, 96.0 * 64));
}

namespace {

// A whole positive number, spelled wholly as one (surrounding blanks
// allowed), of at most nine digits.
std::optional<double> WholeNumber(const std::string& text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(" \t\r") + 1;
  if (end - at > 9) return std::nullopt;
  long value = 0;
  for (; at < end; ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    value = value * 10 + (text[at] - '0');
  }
  if (value <= 0) return std::nullopt;
  return static_cast<double>(value);
}

}  // namespace

std::optional<double> XftDpiOf(const std::string& resources) {
  std::optional<double> dpi;
  static const std::string kKey = "Xft.dpi:\t";
  for (const std::string& line : Split(resources, '\n')) {
    if (line.compare(0, kKey.size(), kKey) != 0) continue;
    // The last line that names it counts, as Qt reads them in order.
    if (std::optional<double> value = WholeNumber(line.substr(kKey.size()))) dpi = value;
  }
  return dpi;
}

double LogicalDpiOf(const QtScaleSettings& settings, std::optional<double> xftDpi) {
  if (settings.FontDpi) {
    if (std::optional<double> forced = WholeNumber(*settings.FontDpi)) return *forced;
  }
  return xftDpi.value_or(96);
}

double SaneDevicePixelRatio(double ratio, std::int32_t screenWidth, std::int32_t screenHeight) {
  const double most = MaxScreenPixelsPerInch(screenWidth, screenHeight) / 96.0;
  if (!(ratio >= 1)) return 1;  // NaN included
  return std::min(ratio, most);
}

}  // namespace lumora
