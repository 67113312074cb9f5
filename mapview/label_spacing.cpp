// Labels that keep clear of one another: see label_spacing.h.
#include "mapview/label_spacing.h"

#include <algorithm>

namespace {

// Rounds towards minus infinity for a positive `b`, where plain division rounds towards zero: with
// b = 64, a = -1 gives -(64 / 64) = -1, so pixels -64..-1 fill a cell of their own instead of
// sharing cell 0.
i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The inner casts to u32 keep a negative row from spreading its sign bits over the column's half
// of the key.
u64 GridKey(i64 column, i64 row) { return static_cast<u64>(static_cast<u32>(column)) << 32 | static_cast<u32>(row); }

bool Meet(const LabelInk& a, const LabelInk& b, i32 gap) {
  // Widened to i64 so that an edge plus the gap cannot overflow. With gap 2, a right edge at 10
  // meets a left edge at 12 but not one at 13.
  return static_cast<i64>(a.left) <= static_cast<i64>(b.right) + gap &&
         static_cast<i64>(b.left) <= static_cast<i64>(a.right) + gap &&
         static_cast<i64>(a.top) <= static_cast<i64>(b.bottom) + gap &&
         static_cast<i64>(b.top) <= static_cast<i64>(a.bottom) + gap;
}

}  // namespace

bool LabelSpacing::Place(LabelInk ink) {
  // A label of no size, or one past the grid's reach, keeps its place without a cell.
  const i64 c0 = FloorDiv(ink.left, kCellWidth), c1 = FloorDiv(static_cast<i64>(ink.right) + kGap, kCellWidth);
  // Adding the gap on the far side only is enough: two labels that meet have overlapping ranges
  // once both are extended so, and therefore share a cell.
  const i64 r0 = FloorDiv(ink.top, kCellHeight), r1 = FloorDiv(static_cast<i64>(ink.bottom) + kGap, kCellHeight);
  const bool gridded = ink.right >= ink.left && ink.bottom >= ink.top && c1 - c0 < 1024 && r1 - r0 < 1024;
  bool clear = true;
  if (gridded) {
    for (i64 c = c0; c <= c1 && clear; ++c)
      for (i64 r = r0; r <= r1 && clear; ++r) {
        const auto found = grid_.find(GridKey(c, r));
        if (found == grid_.end()) continue;
        clear = std::none_of(found->second.begin(), found->second.end(),
                             [&](u32 k) { return Meet(ink, labels_[k], kGap); });
      }
  }
  ink.drawn = clear;
  const u32 index = static_cast<u32>(labels_.size());
  labels_.push_back(ink);
  if (gridded)
    for (i64 c = c0; c <= c1; ++c)
      for (i64 r = r0; r <= r1; ++r) grid_[GridKey(c, r)].push_back(index);
  return clear;
}

void LabelSpacing::Clear() {
  labels_.clear();
  grid_.clear();
}
