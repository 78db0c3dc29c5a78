#include "platform/x11/damage_list.h"

#include <algorithm>

namespace lumora {

namespace {

bool Contains(const TRect& outer, const TRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

void DamageList::Add(const TRect& rect) {
  if (rect.IsEmpty()) return;
  for (const TRect& box : boxes_) {
    if (Contains(box, rect)) return;
  }
  // Boxes the new one covers go: a scene reset leaves one box behind.
  boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(),
                              [&rect](const TRect& box) { return Contains(rect, box); }),
               boxes_.end());
  if (boxes_.size() < kMaxBoxes) {
    boxes_.push_back(rect);
    return;
  }
  TRect all = rect;
  for (const TRect& box : boxes_) {
    all = {std::min(all.left, box.left), std::min(all.top, box.top),
           std::max(all.right, box.right), std::max(all.bottom, box.bottom)};
  }
  boxes_.assign(1, all);
}

std::vector<TRect> DamageList::Take() {
  std::vector<TRect> taken;
  taken.swap(boxes_);
  return taken;
}

}  // namespace lumora
