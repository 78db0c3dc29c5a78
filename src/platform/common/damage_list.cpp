#include "platform/common/damage_list.h"

#include <algorithm>

#include "drawing/line_stepper.h"

namespace lumora {

void DamageList::Add(const TRect& rect) {
  if (rect.IsEmpty()) return;
  DropTilesIn(rect);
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
  for (const TRect& box : boxes_) all = Unite(all, box);
  boxes_.assign(1, all);
}

void DamageList::AddFill(const TRect& rect, std::uint32_t native) {
  if (rect.IsEmpty()) return;
  DropTilesIn(rect);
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

void DamageList::AddLine(TPoint from, TPoint to, const TRect& clip) {
  LineStepper s(from, to, clip);
  if (s.Done()) return;
  if (!(clip == area_)) {
    // Another picture size: what the old grid holds is kept as boxes.
    std::vector<TRect> runs;
    TakeTiles(runs);
    area_ = clip;
    columns_ = (clip.Width() + kTile - 1) / kTile;
    const std::int32_t rows = (clip.Height() + kTile - 1) / kTile;
    tiles_.assign(std::size_t(columns_) * std::size_t(rows), 0);
    for (const TRect& run : runs) Add(run);
  }
  // A tile's worth of the major axis at a time: the line is monotone, so
  // its pixels from one tile boundary to the next lie between the first and
  // the last of them. After the first tile every part but the last is a
  // whole tile's worth of steps: that skip is worked out once.
  const bool xMajor = s.XMajor();
  const bool up = xMajor ? to.x > from.x : to.y > from.y;
  const LineStepper::Leap acrossTile = s.LeapOf(kTile - 1);
  bool first = true;
  for (;;) {
    const std::int32_t x0 = s.X() - area_.left, y0 = s.Y() - area_.top;
    if (!first && s.Remaining() > acrossTile.steps) {
      s.Skip(acrossTile);
    } else {
      const std::int32_t major = xMajor ? x0 : y0;
      const std::int32_t edge = up ? (major / kTile + 1) * kTile - 1 : major / kTile * kTile;
      s.Skip(std::min<std::int64_t>(up ? edge - major : major - edge, s.Remaining() - 1));
      first = false;
    }
    const std::int32_t x1 = s.X() - area_.left, y1 = s.Y() - area_.top;
    Mark(std::min(x0, x1) / kTile, std::min(y0, y1) / kTile, std::max(x0, x1) / kTile,
         std::max(y0, y1) / kTile);
    s.Next();
    if (s.Done()) break;
  }
}

void DamageList::Mark(std::int32_t c0, std::int32_t r0, std::int32_t c1, std::int32_t r1) {
  for (std::int32_t row = r0; row <= r1; ++row) {
    for (std::int32_t column = c0; column <= c1; ++column) {
      std::uint8_t& tile = tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
      if (tile) continue;
      tile = 1;
      if (marked_++ == 0) {
        firstRow_ = lastRow_ = row;
        firstColumn_ = lastColumn_ = column;
      } else {
        firstRow_ = std::min(firstRow_, row);
        lastRow_ = std::max(lastRow_, row);
        firstColumn_ = std::min(firstColumn_, column);
        lastColumn_ = std::max(lastColumn_, column);
      }
    }
  }
}

void DamageList::DropTilesIn(const TRect& rect) {
  if (marked_ == 0) return;
  const TRect inside = Intersect(rect, area_);
  if (inside.IsEmpty()) return;
  // The tiles wholly inside, clipped to the grid: the last row and column
  // may be cut short by the picture's edge.
  const auto whole = [](std::int32_t from, std::int32_t to, std::int32_t origin, std::int32_t limit,
                        std::int32_t& first, std::int32_t& last) {
    first = (from - origin + kTile - 1) / kTile;
    last = to == limit ? (to - origin + kTile - 1) / kTile : (to - origin) / kTile;
  };
  std::int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  whole(inside.left, inside.right, area_.left, area_.right, c0, c1);
  whole(inside.top, inside.bottom, area_.top, area_.bottom, r0, r1);
  r0 = std::max(r0, firstRow_);
  r1 = std::min(r1, lastRow_ + 1);
  c0 = std::max(c0, firstColumn_);
  c1 = std::min(c1, lastColumn_ + 1);
  for (std::int32_t row = r0; row < r1; ++row) {
    for (std::int32_t column = c0; column < c1; ++column) {
      std::uint8_t& tile = tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
      if (!tile) continue;
      tile = 0;
      --marked_;
    }
  }
}

void DamageList::TakeTiles(std::vector<TRect>& runs) {
  if (marked_ == 0) return;
  // Runs along each row; a run with the same columns as one of the row
  // above grows that one instead (a steep line's tiles stack up).
  std::size_t above = runs.size();  // the runs of the row above: [above, end)
  for (std::int32_t row = firstRow_; row <= lastRow_; ++row) {
    const std::size_t rowStart = runs.size();
    std::size_t match = above;
    std::uint8_t* tiles = &tiles_[std::size_t(row) * std::size_t(columns_)];
    for (std::int32_t column = firstColumn_; column <= lastColumn_;) {
      if (!tiles[column]) {
        ++column;
        continue;
      }
      const std::int32_t first = column;
      while (column <= lastColumn_ && tiles[column]) tiles[column++] = 0;
      const TRect run = Intersect({area_.left + first * kTile, area_.top + row * kTile,
                                   area_.left + column * kTile, area_.top + (row + 1) * kTile},
                                  area_);
      while (match < rowStart && runs[match].left < run.left) ++match;
      if (match < rowStart && runs[match].left == run.left && runs[match].right == run.right &&
          runs[match].bottom == run.top) {
        runs[match].bottom = run.bottom;
        // It now ends in this row: it stays where it is, and counts for the
        // row below as one of this row's runs.
        runs.push_back(runs[match]);
        runs[match] = {};
      } else {
        runs.push_back(run);
      }
    }
    above = rowStart;
  }
  runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TRect& r) { return r.IsEmpty(); }),
             runs.end());
  marked_ = 0;
}

std::vector<TRect> DamageList::Take() {
  std::vector<TRect> taken;
  taken.swap(boxes_);
  TakeTiles(taken);
  return taken;
}

std::vector<DamageFill> DamageList::TakeFills() {
  std::vector<DamageFill> taken;
  taken.swap(fills_);
  return taken;
}

}  // namespace lumora
