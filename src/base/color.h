#pragma once
#include <cstdint>

namespace lumora {

// A colour number laid out as 0x00BBGGRR: red in the lowest byte. This is the
// form the settings store and every caller use; the raster keeps its own
// native pixel layout and converts at its edge.
using TColorValue = std::uint32_t;

constexpr TColorValue clBlack = 0x000000;
constexpr TColorValue clWhite = 0xFFFFFF;
constexpr TColorValue clSilver = 0xC0C0C0;
constexpr TColorValue clNavy = 0x800000;
constexpr TColorValue clLime = 0x00FF00;
constexpr TColorValue clBlue = 0xFF0000;
constexpr TColorValue clRed = 0x0000FF;
constexpr TColorValue clFuchsia = 0xFF00FF;
constexpr TColorValue clAqua = 0xFFFF00;
constexpr TColorValue clYellow = 0x00FFFF;

constexpr std::uint8_t RedOf(TColorValue c) { return c & 0xFF; }
constexpr std::uint8_t GreenOf(TColorValue c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(TColorValue c) { return (c >> 16) & 0xFF; }
constexpr TColorValue MakeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColorValue(r) | (TColorValue(g) << 8) | (TColorValue(b) << 16);
}

}  // namespace lumora
