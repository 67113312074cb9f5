// The one float-to-integer conversion of the simulation.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "truncate.h"

namespace {

TEST(Truncate, ToI32TowardZeroSaturatingNanZero) {
  const f64 inf = std::numeric_limits<f64>::infinity();
  struct Case {
    f64 in;
    i32 out;
  } cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {0.0, 0},
      {-0.5, 0},
      {2147483647.0, INT32_MAX},
      {2147483647.9, INT32_MAX},
      {2147483648.0, INT32_MAX},  // 2^31
      {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {1e300, INT32_MAX},
      {-1e300, INT32_MIN},
      {inf, INT32_MAX},
      {-inf, INT32_MIN},
      {std::nan(""), 0},
      {-std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToI32(c.in), c.out) << c.in;
}

// The value is first cut to a 64-bit integer and then keeps its low half: 4.5e9 - 4294967296 =
// 205032704, and -1e6 wraps to 4294967296 - 1000000 = 4293967296.
TEST(Truncate, Low32KeepsTheLowBitsOfTheSixtyFourBitValue) {
  struct Case {
    f64 in;
    u32 out;
  } cases[] = {
      {4.5e9, 205032704u},
      {-1e6, 4293967296u},
      {-1.9, 4294967295u},  // -1
      {123456.7, 123456u},
      {4294967296.0, 0u},  // 2^32
      {std::nan(""), 0u},
      {1e300, 0xFFFFFFFFu},  // INT64_MAX
      {-1e300, 0u},          // INT64_MIN
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateLow32(c.in), c.out) << c.in;
}

}  // namespace
