#include <gtest/gtest.h>

#include "engine/geometry.h"
#include "engine/surface.h"

namespace {

TEST(Geometry, Distances) {
  EXPECT_EQ(GetDistance(0, 0, 3, 4), 5);
  EXPECT_EQ(GetDistance(0, 0, 1, 1), 1);
  EXPECT_EQ(GetDistance(10, 10, 10, 10), 0);
  EXPECT_EQ(GetDistance(-3, -4, 0, 0), 5);
  // Far-apart points: the squares pass 2^31 and are read unsigned, never as a negative root.
  EXPECT_EQ(GetDistance(0, 0, 40000, 30000), 50000);
  EXPECT_FLOAT_EQ(GetDistanceF(0, 0, 1, 1), 1.41421354f);
  EXPECT_FLOAT_EQ(GetDistanceF(1.5f, 0, 1.5f, -2), 2.0f);
}

TEST(Geometry, IsPointAboveLine) {
  EXPECT_EQ(IsPointAboveLine(5, 0, 0, 10, 10, 10), 1);   // y grows downwards: above is smaller y
  EXPECT_EQ(IsPointAboveLine(5, 20, 0, 10, 10, 10), 0);
  EXPECT_EQ(IsPointAboveLine(5, 4, 0, 0, 10, 10), 1);
  EXPECT_EQ(IsPointAboveLine(5, 5, 0, 0, 10, 10), 0);    // on the line is not above
  EXPECT_EQ(IsPointAboveLine(1, -100, 3, 0, 3, 10), 0);  // vertical line
}

TEST(Geometry, IsCyclicCloser) {
  EXPECT_EQ(IsCyclicCloser(9, 1, 2, 0, 10), 0);  // forward distances 3 and 1
  EXPECT_EQ(IsCyclicCloser(1, 9, 2, 0, 10), 1);
  EXPECT_EQ(IsCyclicCloser(2, 3, 2, 0, 10), 1);  // 0 against 9
  EXPECT_EQ(IsCyclicCloser(5, 5, 2, 0, 10), 0);
}

TEST(Geometry, ResetChangedArea) {
  gChangedArea = {1, 2, 3, 4};
  ResetChangedArea();
  EXPECT_EQ(gChangedArea.left, 10000);
  EXPECT_EQ(gChangedArea.top, 10000);
  EXPECT_EQ(gChangedArea.right, -1);
  EXPECT_EQ(gChangedArea.bottom, -1);
}

}  // namespace
