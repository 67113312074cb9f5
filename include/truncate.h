// The one conversion from floating point to integer: truncation toward zero,
// as the simulation's arithmetic asks. Values outside the target's range
// saturate and NaN gives 0, where a plain cast would be undefined.
#pragma once

#include <cmath>

#include "fvn_types.h"

inline i32 TruncateToI32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<i32>(value);
}
