/*
 * Turns colour names and #RRGGBB text into colour numbers and back. One table serves both
 * directions and the list of names, so a new entry reaches all three. A number with a nonzero top
 * byte matches no name, and its text drops that byte.
 */
#include "base/color_text.h"

#include <cstdio>

#include "base/ascii_text.h"

namespace lumora {

namespace {

struct NamedColor {
  const char* name;
  TColorValue color;
};

// Names must be in lower case, because ColorFromText folds only its input before comparing.
constexpr NamedColor kPalette[] = {
    {"black", clBlack}, {"white", clWhite},   {"silver", clSilver}, {"navy", clNavy},
    {"lime", clLime},   {"blue", clBlue},     {"red", clRed},       {"fuchsia", clFuchsia},
    {"aqua", clAqua},   {"yellow", clYellow},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

const std::vector<std::string>& ColorNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const NamedColor& c : kPalette) list.emplace_back(c.name);
    return list;
  }();
  return names;
}

std::optional<TColorValue> ColorFromText(const std::string& text) {
  if (text.size() == 7 && text[0] == '#') {
    int bytes[3];
    for (int i = 0; i < 3; ++i) {
      // The pairs start at 1, 3 and 5: "#FF8000" gives 255, 128 and 0, hence 0x0080FF.
      const int high = HexDigit(text[1 + 2 * i]);
      const int low = HexDigit(text[2 + 2 * i]);
      if (high < 0 || low < 0) return std::nullopt;
      bytes[i] = high * 16 + low;
    }
    return MakeColor(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                     static_cast<std::uint8_t>(bytes[2]));
  }
  const std::string lower = AsciiLower(text);
  for (const NamedColor& c : kPalette) {
    if (lower == c.name) return c.color;
  }
  return std::nullopt;
}

std::string ColorToText(TColorValue color) {
  for (const NamedColor& c : kPalette) {
    if (color == c.color) return c.name;
  }
  // Exactly seven characters and the terminating null, as each byte prints as two digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(color), GreenOf(color), BlueOf(color));
  return text;
}

}  // namespace lumora
