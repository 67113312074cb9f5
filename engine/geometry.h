// Small geometry helpers.
#pragma once

#include "fvn_types.h"

// Integer distance, truncated.
i32 GetDistance(i32 x1, i32 y1, i32 x2, i32 y2);
// Distance as a 32-bit float.
f32 GetDistanceF(f32 x1, f32 y1, f32 x2, f32 y2);
// 1 when (px, py) lies above the line through (x1, y1) and (x2, y2); 0 for a vertical line.
i32 IsPointAboveLine(f32 px, f32 py, f32 x1, f32 y1, f32 x2, f32 y2);
// On a cycle of the given length: 1 when the forward distance from a to the
// target is smaller than from b.
i32 IsCyclicCloser(i32 a, i32 b, i32 target, i32 unused, i32 cycle);
// Empties the changed-area box.
void ResetChangedArea();
