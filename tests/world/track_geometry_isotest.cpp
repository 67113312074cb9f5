// Where a train stands inside a track cell: path lengths and points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "world/track_lay.h"

namespace {

TEST(TrackGeometry, Lengths) {
  struct Case {
    i32 entry, exit, lane, length;
  };
  const Case cases[] = {
      {0, 4, 0, 64}, {0, 4, 1, 64}, {0, 4, 2, 64}, {1, 5, 0, 90}, {1, 5, 2, 90}, {6, 2, 1, 64},
      {0, 3, 0, 80}, {0, 3, 1, 69}, {0, 3, 2, 91}, {0, 5, 1, 91}, {0, 5, 2, 69}, {7, 4, 1, 91},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetTrackSegmentLength(c.entry, c.exit, c.lane), c.length) << c.entry << "," << c.exit << "," << c.lane;
  }
}

TEST(TrackGeometry, StraightPointsAndTheirExtension) {
  struct Case {
    i32 entry, exit, distance, lane, x, y, heading;
  };
  const Case cases[] = {
      {0, 4, 0, 0, 32, 0, 4},    {2, 6, 10, 1, 53, 19, 6}, {0, 4, 63, 0, 32, 63, 4},
      {1, 5, 0, 0, 63, 0, 5},    {1, 5, 89, 0, 0, 62, 5},  {5, 1, 10, 1, -1, 46, 1},
      {0, 4, -10, 0, 32, -10, 4}, {6, 2, 70, 2, 70, 44, 2},
  };
  for (const Case& c : cases) {
    i32 x = 0, y = 0, heading = 0;
    GetTrackSegmentPoint(c.entry, c.exit, c.distance, c.lane, &x, &y, &heading);
    EXPECT_EQ(x, c.x) << c.entry << "," << c.exit << "," << c.distance;
    EXPECT_EQ(y, c.y) << c.entry << "," << c.exit << "," << c.distance;
    EXPECT_EQ(heading, c.heading);
  }
}

TEST(TrackGeometry, PointsFarAlongAStraightTravelWholeUnitsOrSaturate) {
  // Along an axis a point moves a whole unit a step, and a point beyond the
  // 32-bit range stands at its end, as the truncation of the real sum does;
  // on a diagonal it moves 0.7071 a step, truncated.
  const i32 far[] = {-2147483647 - 1, -1000000, -1, 1, 77, 1000000, 2147483647};
  for (i32 e = 0; e < 8; ++e) {
    const i32 exit = (e + 4) & 7;
    for (i32 lane = 0; lane < 3; ++lane) {
      i32 x0 = 0, y0 = 0, heading = 0;
      GetTrackSegmentPoint(e, exit, 0, lane, &x0, &y0, &heading);
      const double unit = e & 1 ? 0.7071 : 1.0;
      const i32 dx = e == 6 || e == 5 || e == 7 ? 1 : e >= 1 && e <= 3 ? -1 : 0;
      const i32 dy = e == 0 || e == 1 || e == 7 ? 1 : e >= 3 && e <= 5 ? -1 : 0;
      for (i32 d : far) {
        i32 x = 0, y = 0;
        GetTrackSegmentPoint(e, exit, d, lane, &x, &y, &heading);
        const auto expected = [&](i32 start, i32 step) {
          return static_cast<i64>(std::clamp(start + static_cast<double>(d) * step * unit, -2147483648.0,
                                             2147483647.0));
        };
        EXPECT_EQ(x, expected(x0, dx)) << "entry " << e << " lane " << lane << " distance " << d;
        EXPECT_EQ(y, expected(y0, dy)) << "entry " << e << " lane " << lane << " distance " << d;
        EXPECT_EQ(heading, exit);
      }
    }
  }
}

// Whether a point lies on a cell side: on the edge line for even sides, at
// the corner (lanes up to 9 off along the diagonal) for odd ones.
bool IsOnSide(i32 side, i32 x, i32 y) {
  switch (side) {
    case 0: return y == 0 || y == -1;
    case 2: return x == 63 || x == 64;
    case 4: return y == 63 || y == 64;
    case 6: return x == 0 || x == -1;
    case 1: return std::abs(x - 63) <= 10 && std::abs(y - 0) <= 10 && x - y >= 62;
    case 3: return std::abs(x - 63) <= 10 && std::abs(y - 63) <= 10 && x + y >= 125;
    case 5: return std::abs(x - 0) <= 10 && std::abs(y - 63) <= 10 && y - x >= 62;
    default: return std::abs(x) <= 10 && std::abs(y) <= 10 && x + y <= 1;
  }
}

TEST(TrackGeometry, EveryBendRunsFromEntryToExitWithOneHeadingChange) {
  for (i32 e = 0; e < 8; ++e) {
    for (i32 turn : {3, 5}) {
      const i32 x = (e - turn) & 7;
      for (i32 lane = 0; lane < 3; ++lane) {
        const i32 n = GetTrackSegmentLength(e, x, lane);
        ASSERT_TRUE(n == 80 || n == 91 || n == 69);
        const i32 g = n == 80 ? 64 : n == 91 ? 73 : 56;
        const i32 f = n == 80 ? 30 : n == 91 ? 35 : 25;
        i32 px = 0, py = 0, heading = 0;
        GetTrackSegmentPoint(e, x, 0, lane, &px, &py, &heading);
        EXPECT_TRUE(IsOnSide(e, px, py)) << e << "->" << x << " lane " << lane << " starts at " << px << "," << py;
        EXPECT_EQ(heading, (e + 4) & 7);
        i32 changes = 0;
        i32 lastX = px, lastY = py, lastHeading = heading;
        for (i32 d = 1; d < n; ++d) {
          GetTrackSegmentPoint(e, x, d, lane, &px, &py, &heading);
          EXPECT_LE(std::abs(px - lastX), 2) << e << "->" << x << " lane " << lane << " d " << d;
          EXPECT_LE(std::abs(py - lastY), 2) << e << "->" << x << " lane " << lane << " d " << d;
          if (heading != lastHeading) {
            ++changes;
            EXPECT_EQ(heading, x);
            const i32 s = d * g / n;
            if (e & 1) {
              EXPECT_EQ(g - s, f) << e << "->" << x << " lane " << lane;
            } else {
              EXPECT_EQ(s, f + 1) << e << "->" << x << " lane " << lane;
            }
          }
          lastX = px, lastY = py, lastHeading = heading;
        }
        EXPECT_EQ(changes, 1) << e << "->" << x << " lane " << lane;
        EXPECT_TRUE(IsOnSide(x, px, py)) << e << "->" << x << " lane " << lane << " ends at " << px << "," << py;
      }
    }
  }
}

TEST(TrackGeometry, BendsContinueStraightBeyondTheirEnds) {
  // Entry 0, exit 3, lane 0 ends at (63, 63); 10 more run along direction 3
  // (travel vector of side 7) and truncate after the sum.
  i32 x = 0, y = 0, heading = 0;
  GetTrackSegmentPoint(0, 3, 79, 0, &x, &y, &heading);
  EXPECT_EQ(x, 63);
  EXPECT_EQ(y, 63);
  GetTrackSegmentPoint(0, 3, 89, 0, &x, &y, &heading);
  EXPECT_EQ(x, 70);  // 63 + 7.071
  EXPECT_EQ(y, 70);
  EXPECT_EQ(heading, 3);
  // Undershoot runs back out through the entry side: entry 1 moves along
  // (-0.7071, 0.7071), so 3 back is 63 + 2.12 and 0 - 2.12, truncated.
  GetTrackSegmentPoint(1, 4, -3, 0, &x, &y, &heading);
  EXPECT_EQ(x, 65);
  EXPECT_EQ(y, -2);
  EXPECT_EQ(heading, 5);
}

}  // namespace

TEST(TrackGeometry, KeptPointsAnswerAsTheFormulaDoes) {
  // Every way through a cell, every lane (and lanes out of range), and
  // distances inside and around the kept span, far off, and at the limits.
  std::vector<i32> distances;
  for (i32 d = -80; d <= 200; ++d) distances.push_back(d);
  for (i32 d : {-2147483647 - 1, -100000, -129, 255, 256, 100000, 2147483647}) distances.push_back(d);
  i32 differ = 0;
  for (i32 entry = 0; entry < 16; ++entry) {
    for (i32 exit = 0; exit < 16; ++exit) {
      for (i32 lane = -1; lane <= 3; ++lane) {
        for (i32 d : distances) {
          i32 x = 0, y = 0, heading = 0, wx = 0, wy = 0, wheading = 0;
          GetTrackSegmentPoint(entry, exit, d, lane, &x, &y, &heading);
          ComputeTrackSegmentPoint(entry, exit, d, lane, &wx, &wy, &wheading);
          if (x == wx && y == wy && heading == wheading) continue;
          if (++differ <= 5)
            ADD_FAILURE() << "entry " << entry << " exit " << exit << " lane " << lane << " distance " << d << ": "
                          << x << "," << y << "," << heading << " against " << wx << "," << wy << "," << wheading;
        }
      }
    }
  }
  EXPECT_EQ(differ, 0);
}
