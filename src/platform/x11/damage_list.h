#pragma once
// The parts of a picture still to be shown: the boxes the canvas reported,
// kept apart so that an edge across the screen costs its own pixels and not
// its bounding box; too many of them collapse into one.
#include <vector>

#include "base/geometry.h"

namespace lumora {

class DamageList {
 public:
  static constexpr std::size_t kMaxBoxes = 256;

  void Add(const TRect& rect);
  void Clear() { boxes_.clear(); }
  bool Empty() const { return boxes_.empty(); }
  // The boxes, and none left.
  std::vector<TRect> Take();
  const std::vector<TRect>& Boxes() const { return boxes_; }

 private:
  std::vector<TRect> boxes_;
};

}  // namespace lumora
