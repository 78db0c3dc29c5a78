/*
 * Keeps a grid of the colour each 16-pixel tile is known to show, and uses it to cut a fill down
 * to the parts that need drawing. Fill reads a tile through Known and records the new state
 * through Set, while Forget resets tiles to unknown. The grid starts empty and grows only when Set
 * stores a colour beyond it.
 */
#include "platform/x11/logic/shown_tiles.h"

#include <algorithm>

namespace lumora {

namespace {

// The tile holding coordinate v, rounding down for negative ones.
std::int32_t TileOf(std::int32_t v) {
  // Division alone would round -1 to tile 0; here -1 and -16 give -1, and -17 gives -2. In 64
  // bits, negating the lowest coordinate cannot overflow.
  const std::int64_t t = ShownTiles::kTile;
  const std::int64_t w = v;
  return static_cast<std::int32_t>(w >= 0 ? w / t : -((-w + t - 1) / t));
}

}  // namespace

std::uint32_t ShownTiles::Known(std::int32_t column, std::int32_t row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
  return tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
}

void ShownTiles::Set(std::int32_t column, std::int32_t row, std::uint32_t colour) {
  if (column < 0 || row < 0 || column >= kMaxTiles || row >= kMaxTiles) return;
  if (column >= columns_ || row >= rows_) {
    // Outside the grid a tile is unknown already, so clearing it needs no growth.
    if (colour == 0) return;
    const std::int32_t columns = std::max(columns_, column + 1);
    const std::int32_t rows = std::max(rows_, row + 1);
    std::vector<std::uint32_t> grown(std::size_t(columns) * std::size_t(rows), 0);
    // The row length may change, so old rows are copied one by one to their new offsets.
    for (std::int32_t r = 0; r < rows_; ++r)
      std::copy_n(tiles_.begin() + std::ptrdiff_t(r) * columns_, columns_,
                  grown.begin() + std::ptrdiff_t(r) * columns);
    tiles_.swap(grown);
    columns_ = columns;
    rows_ = rows;
  }
  tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)] = colour;
}

std::vector<TRect> ShownTiles::Fill(const TRect& area, std::uint32_t colour) {
  std::vector<TRect> fills;
  if (area.IsEmpty()) return fills;
  const std::int32_t firstColumn = TileOf(area.left);
  // The right edge is exclusive: an area ending at 32 ends in tile 1, not 2.
  const std::int32_t lastColumn = TileOf(area.right - 1);
  for (std::int32_t row = TileOf(area.top); row <= TileOf(area.bottom - 1); ++row) {
    // The run of tiles to fill in this row, as one rectangle.
    TRect run;
    for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
      const std::int64_t left = std::int64_t(column) * kTile;
      const std::int64_t top = std::int64_t(row) * kTile;
      const bool whole = left >= area.left && left + kTile <= area.right && top >= area.top &&
                         top + kTile <= area.bottom;
      // Must be read before Set overwrites the tile. An area 40 wide and 16 high at the corner is
      // filled whole the first time; repeated in the same colour, only 32 to 40 is, as tile 2 is
      // covered in part.
      const bool shows = whole && Known(column, row) == colour;
      Set(column, row, whole ? colour : 0);
      if (shows) {
        // A tile that already shows the colour splits the row's run in two.
        if (!run.IsEmpty()) fills.push_back(run);
        run = {};
        continue;
      }
      const TRect part{static_cast<std::int32_t>(std::max<std::int64_t>(left, area.left)),
                       static_cast<std::int32_t>(std::max<std::int64_t>(top, area.top)),
                       static_cast<std::int32_t>(std::min<std::int64_t>(left + kTile, area.right)),
                       static_cast<std::int32_t>(std::min<std::int64_t>(top + kTile, area.bottom))};
      run = Unite(run, part);
    }
    if (!run.IsEmpty()) fills.push_back(run);
  }
  return fills;
}

void ShownTiles::Forget(const TRect& rect) {
  if (rect.IsEmpty()) return;
  // Clipped to the grid; while that is empty the last index is -1 and neither loop runs.
  const std::int32_t lastColumn = std::min(TileOf(rect.right - 1), columns_ - 1);
  const std::int32_t lastRow = std::min(TileOf(rect.bottom - 1), rows_ - 1);
  for (std::int32_t row = std::max(TileOf(rect.top), 0); row <= lastRow; ++row) {
    for (std::int32_t column = std::max(TileOf(rect.left), 0); column <= lastColumn; ++column)
      tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)] = 0;
  }
}

}  // namespace lumora
