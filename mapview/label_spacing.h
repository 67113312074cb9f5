// Labels that keep clear of one another: a town's houses each carry a
// production label, and drawn all together they pile into one heap that no
// one can read. Each spaced label of a pass is met in queue order; it is
// drawn only when its letters meet none of those met before it, drawn or
// not. So whether a label is drawn depends only on the labels queued before
// it whose letters it would meet, never on a chain beyond them: a pass over
// part of the view that queues those decides as the whole view's pass does.
#pragma once

#include <unordered_map>
#include <vector>

#include "fvn_types.h"

// Where a label's letters lie on the target, edges included, and whether it was drawn.
struct LabelInk {
  i32 left, top, right, bottom;
  bool drawn;
};

class LabelSpacing {
 public:
  // Pixels kept free between the letters of two labels.
  static constexpr i32 kGap = 2;
  // Meets the label whose letters lie at `ink` (drawn ignored): true when it
  // may be drawn, clear of every label met before it; it joins them either way.
  bool Place(LabelInk ink);
  // The labels met so far, in order.
  const std::vector<LabelInk>& Labels() const { return labels_; }
  void Clear();

 private:
  // The labels by the cells of a coarse grid over the target that their
  // letters (and the gap) touch, so that a label is compared only with its neighbours.
  static constexpr i32 kCellWidth = 64, kCellHeight = 32;
  std::vector<LabelInk> labels_;
  std::unordered_map<u64, std::vector<u32>> grid_;
};
