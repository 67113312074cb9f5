#include "engine/geometry.h"

#include <cmath>

#include "engine/surface.h"

i32 GetDistance(i32 x1, i32 y1, i32 x2, i32 y2) {
  // Squares in 32 bits as the game always computed them; wrap rather than
  // overflow, and read a sum past 2^31 as unsigned rather than taking the root
  // of a negative number.
  u32 dx = static_cast<u32>(x2) - static_cast<u32>(x1);
  u32 dy = static_cast<u32>(y2) - static_cast<u32>(y1);
  u32 sum = dx * dx + dy * dy;
  return static_cast<i32>(std::sqrt(static_cast<double>(sum)));
}

f32 GetDistanceF(f32 x1, f32 y1, f32 x2, f32 y2) {
  f32 dx = x2 - x1, dy = y2 - y1;
  return static_cast<f32>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

i32 IsPointAboveLine(f32 px, f32 py, f32 x1, f32 y1, f32 x2, f32 y2) {
  if (x1 == x2) return 0;
  double lineY = static_cast<double>(y1) +
                 (static_cast<double>(px) - x1) * (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
  return static_cast<double>(py) < lineY ? 1 : 0;
}

i32 IsCyclicCloser(i32 a, i32 b, i32 target, i32, i32 cycle) {
  auto forward = [&](i32 from) { return from <= target ? target - from : target + cycle - from; };
  return forward(a) < forward(b) ? 1 : 0;
}

void ResetChangedArea() { gChangedArea = {10000, 10000, -1, -1}; }
