#pragma once
// What a window shows, tile by tile, where it is known to be one colour. A
// large change (a scene reset) is shown as fills of its plain areas, and the
// tiles that already show their fill's colour need none: a reset costs the
// server the tiles the last figure touched instead of the whole screen. What
// is known is only what the program put there itself: every other put, and
// every loss of the window's content (an exposure), makes its tiles unknown.
#include <cstdint>
#include <vector>

#include "base/geometry.h"

namespace lumora {

class ShownTiles {
 public:
  // Square tiles from the window's corner.
  static constexpr std::int32_t kTile = 16;
  // Tiles are known up to this many across and down: as far as an X window
  // reaches (32767 pixels).
  static constexpr std::int32_t kMaxTiles = 2048;

  // area (window coordinates) is to be filled with the pixel word colour:
  // the parts of it that may not show that colour yet, as rectangles to
  // fill, a row of tiles at a time. From now on every tile that lies wholly
  // in area is known to show colour; a tile it covers only in part is not
  // known.
  std::vector<TRect> Fill(const TRect& area, std::uint32_t colour);
  // Anything else was put in rect, or its content was lost.
  void Forget(const TRect& rect);

 private:
  // The colour a tile shows, 0 when not known (pixel words are opaque, so
  // never 0). Tiles beyond the grid are not known; Set grows it.
  void Set(std::int32_t column, std::int32_t row, std::uint32_t colour);
  std::uint32_t Known(std::int32_t column, std::int32_t row) const;

  std::vector<std::uint32_t> tiles_;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
};

}  // namespace lumora
