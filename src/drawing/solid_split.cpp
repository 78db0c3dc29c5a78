#include "drawing/solid_split.h"

#include <algorithm>
#include <optional>

namespace lumora {

namespace {

// The one colour of a tile, if it has only one.
std::optional<std::uint32_t> PlainColor(const Raster& raster, const TRect& tile) {
  const std::size_t stride = std::size_t(raster.Width());
  const std::uint32_t* first = raster.Data() + std::size_t(tile.top) * stride + tile.left;
  const std::uint32_t color = *first;
  for (std::int32_t y = tile.top; y < tile.bottom; ++y) {
    const std::uint32_t* row = raster.Data() + std::size_t(y) * stride;
    // Without a branch per pixel the compiler checks a row in a few vector
    // steps.
    std::uint32_t differs = 0;
    if (tile.right - tile.left == kSolidTile) {
      // A fixed count: the compiler unrolls and vectorises it.
      for (std::int32_t x = 0; x < kSolidTile; ++x) differs |= row[tile.left + x] ^ color;
    } else {
      for (std::int32_t x = tile.left; x < tile.right; ++x) differs |= row[x] ^ color;
    }
    if (differs != 0) return std::nullopt;
  }
  return color;
}

}  // namespace

SolidSplit SplitSolid(const Raster& raster, const TRect& rect) {
  SolidSplit split;
  const TRect r = Intersect(rect, raster.Bounds());
  if (r.IsEmpty()) return split;
  for (std::int32_t top = r.top; top < r.bottom; top += kSolidTile) {
    const std::int32_t bottom = std::min(top + kSolidTile, r.bottom);
    // The run of tiles being gathered: plain tiles of one colour, or mixed.
    std::int32_t runLeft = r.left;
    std::optional<std::uint32_t> runColor;
    bool runMixed = false;
    auto closeRun = [&](std::int32_t right) {
      if (right <= runLeft) return;
      const TRect area{runLeft, top, right, bottom};
      if (runMixed) {
        split.Mixed.push_back(area);
        split.MixedPixels += std::int64_t(area.right - area.left) * (area.bottom - area.top);
      } else {
        split.Solids.push_back({area, *runColor});
      }
    };
    for (std::int32_t left = r.left; left < r.right; left += kSolidTile) {
      const TRect tile{left, top, std::min(left + kSolidTile, r.right), bottom};
      const std::optional<std::uint32_t> color = PlainColor(raster, tile);
      const bool continues = left > r.left && (color ? !runMixed && *runColor == *color : runMixed);
      if (!continues) {
        closeRun(left);
        runLeft = left;
        runMixed = !color;
        runColor = color;
      }
    }
    closeRun(r.right);
  }
  return split;
}

}  // namespace lumora
