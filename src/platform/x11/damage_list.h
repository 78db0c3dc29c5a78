#pragma once
// The parts of a picture still to be shown: the boxes the canvas reported,
// kept apart so that an edge across the screen costs its own pixels and not
// its bounding box; too many of them collapse into one. Areas the canvas
// filled with one colour are kept as fills, to be shown by filling them
// without reading the picture. Shown as the fills in the order they came,
// then the boxes from the picture as it is, they give the picture exactly:
// a box shows the picture's pixels, and a pixel whose last change was a fill
// still has that fill's colour.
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

  void Add(const TRect& rect);
  void AddFill(const TRect& rect, std::uint32_t native);
  void Clear() {
    boxes_.clear();
    fills_.clear();
  }
  bool Empty() const { return boxes_.empty() && fills_.empty(); }
  // The boxes, and none left.
  std::vector<TRect> Take();
  // The fills in the order they came, and none left.
  std::vector<DamageFill> TakeFills();
  const std::vector<TRect>& Boxes() const { return boxes_; }
  const std::vector<DamageFill>& Fills() const { return fills_; }

 private:
  std::vector<TRect> boxes_;
  std::vector<DamageFill> fills_;
};

}  // namespace lumora
