// The one conversion from floating point to integer: truncation toward zero,
// as the simulation's arithmetic asks.
//
// Every place where the rules truncate a real value (money, counts, seeds,
// fields) converts through here, so that all machines of a network game get
// the same integer and no conversion is ever undefined: C++ leaves a double
// outside the target's range undefined, and the rules truncate products that
// can pass 32 bits. Values that fit are truncated exactly as a plain cast.
#pragma once

#include <cmath>
#include <cstdint>

#include "fvn_types.h"

// Toward zero, saturating at INT32_MIN / INT32_MAX; NaN gives 0.
inline i32 TruncateToI32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<i32>(value);
}

// Toward zero to 64 bits (saturating there), then the low 32 bits; NaN gives
// 0. The day-end reseed takes its seed this way.
inline u32 TruncateLow32(double value) {
  if (std::isnan(value)) return 0;
  i64 wide;
  if (value >= 9223372036854775807.0) {
    wide = INT64_MAX;
  } else if (value <= -9223372036854775808.0) {
    wide = INT64_MIN;
  } else {
    wide = static_cast<i64>(value);
  }
  return static_cast<u32>(static_cast<u64>(wide));
}
