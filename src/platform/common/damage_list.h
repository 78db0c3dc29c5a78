#pragma once
// The parts of a picture still to be shown: the boxes the canvas reported,
// kept apart so that an edge across the screen costs its own pixels and not
// its bounding box; too many of them collapse into one. Lines are kept as
// the tiles their pixels touch, so that the many edges a frame shows at a
// fast pace cost about their own pixels, and the edges that cross the same
// tiles cost them once. Areas the canvas filled with one colour are kept as
// fills, to be shown by filling them without reading the picture. Shown as
// the fills in the order they came, then the boxes (the tiles' rows among
// them) from the picture as it is, they give the picture exactly: a box
// shows the picture's pixels, and a pixel whose last change was a fill still
// has that fill's colour.
#include <cstdint>
#include <vector>

#include "base/geometry.h"

namespace lumora {

struct DamageFill {
  TRect Rect;
  std::uint32_t Native;  // the picture's pixel word
};

class DamageList {
 public:
  static constexpr std::size_t kMaxBoxes = 256;
  // Square tiles of lines, from the picture's corner.
  static constexpr std::int32_t kTile = 16;

  void Add(const TRect& rect);
  void AddFill(const TRect& rect, std::uint32_t native);
  // The pixels of the line from `from` to `to` inside clip (the picture's
  // bounds), the end pixel excluded.
  void AddLine(TPoint from, TPoint to, const TRect& clip);
  bool Empty() const { return boxes_.empty() && fills_.empty() && marked_ == 0; }
  // The boxes, the tiles of lines as runs along each row of tiles among
  // them, and none left.
  std::vector<TRect> Take();
  // The fills in the order they came, and none left.
  std::vector<DamageFill> TakeFills();
  const std::vector<TRect>& Boxes() const { return boxes_; }
  const std::vector<DamageFill>& Fills() const { return fills_; }

 private:
  // Marks the tiles of columns c0..c1 and rows r0..r1.
  void Mark(std::int32_t c0, std::int32_t r0, std::int32_t c1, std::int32_t r1);
  // Tiles that lie wholly in rect need not be shown for the lines any more.
  void DropTilesIn(const TRect& rect);
  // The marked tiles as runs along their rows, clipped to the grid's area.
  void TakeTiles(std::vector<TRect>& runs);

  std::vector<TRect> boxes_;
  std::vector<DamageFill> fills_;
  // Tiles of lines still to be shown, one byte each, over the picture's
  // bounds (area_).
  std::vector<std::uint8_t> tiles_;
  TRect area_;
  std::int32_t columns_ = 0;
  std::size_t marked_ = 0;
  // Marked tiles lie in these rows and columns.
  std::int32_t firstRow_ = 0, lastRow_ = -1;
  std::int32_t firstColumn_ = 0, lastColumn_ = -1;
};

}  // namespace lumora
