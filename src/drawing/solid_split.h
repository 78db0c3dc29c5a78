#pragma once
// Splits a part of a raster into areas of one colour and the rest, so that a
// backend can show a large change by asking the window system to fill the
// plain areas and copying only the pixels that differ. A scene reset (a
// whole screen of background with a thin border and a few digits) then moves
// a few hundred kilobytes instead of the whole frame.
#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "drawing/raster.h"

namespace lumora {

struct SolidArea {
  TRect Rect;
  std::uint32_t Native;  // the pixel word of the raster, 0xFFRRGGBB
};

struct SolidSplit {
  std::vector<SolidArea> Solids;  // each filled with its one colour
  std::vector<TRect> Mixed;       // copied as they are
  std::int64_t MixedPixels = 0;
};

// Tiles of kSolidTile x kSolidTile pixels (smaller at the right and bottom
// edges of rect) are looked at one by one; a row of neighbouring tiles of
// one colour becomes one solid area, a row of neighbouring tiles that are
// not plain one mixed area. Together the areas cover rect clipped to the
// raster exactly once.
constexpr std::int32_t kSolidTile = 16;
SolidSplit SplitSolid(const Raster& raster, const TRect& rect);

}  // namespace lumora
