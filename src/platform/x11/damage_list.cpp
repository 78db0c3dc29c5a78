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
  // Fills the box covers need not be shown: it shows what they left.
  const auto covered = [&rect](const DamageFill& fill) { return Contains(rect, fill.Rect); };
  fills_.erase(std::remove_if(fills_.begin(), fills_.end(), covered), fills_.end());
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

void DamageList::AddFill(const TRect& rect, std::uint32_t native) {
  if (rect.IsEmpty()) return;
  // Whatever came before in the fill's area is painted over.
  boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(),
                              [&rect](const TRect& box) { return Contains(rect, box); }),
               boxes_.end());
  const auto covered = [&rect](const DamageFill& fill) { return Contains(rect, fill.Rect); };
  fills_.erase(std::remove_if(fills_.begin(), fills_.end(), covered), fills_.end());
  if (fills_.size() < kMaxBoxes) {
    fills_.push_back({rect, native});
    return;
  }
  // Too many: all of them are shown from the picture instead.
  const std::vector<DamageFill> fills = TakeFills();
  for (const DamageFill& fill : fills) Add(fill.Rect);
  Add(rect);
}

std::vector<TRect> DamageList::Take() {
  std::vector<TRect> taken;
  taken.swap(boxes_);
  return taken;
}

std::vector<DamageFill> DamageList::TakeFills() {
  std::vector<DamageFill> taken;
  taken.swap(fills_);
  return taken;
}

}  // namespace lumora
