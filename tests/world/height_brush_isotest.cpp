// Height brushes and the slope fitting of track routes on a small world.
#include <gtest/gtest.h>

#include "track_fakes.h"
#include "world/height_brush.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world_fakes.h"

namespace {

i32 H(i32 vx, i32 vy) { return gHeightGrid[vx + vy * gVertexWidth].height; }
void SetH(i32 vx, i32 vy, i32 h) { gHeightGrid[vx + vy * gVertexWidth].height = static_cast<i16>(h); }
i32 Corner(i32 x, i32 y, i32 c) { return gHeightGrid[x + y * gVertexWidth + gCornerOffset[c]].height; }
void SetCorner(i32 x, i32 y, i32 c, i32 h) {
  gHeightGrid[x + y * gVertexWidth + gCornerOffset[c]].height = static_cast<i16>(h);
}

class HeightBrushTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeTrackWorld(20, 16); }
  void TearDown() override { DestroyTrackWorld(); }
  std::vector<i16> Heights() const {
    std::vector<i16> out;
    for (i32 i = 0; i < gVertexWidth * gVertexHeight; ++i) out.push_back(static_cast<i16>(gHeightGrid[i].height));
    return out;
  }
};

TEST_F(HeightBrushTest, RaiseFallsOffWithDistanceAndReportsItsSquare) {
  gReportedRects.clear();
  RaiseTerrain(10, 8, 4, 20);
  EXPECT_EQ(H(10, 8), 20);
  EXPECT_EQ(H(13, 8), 5);   // (20 * 1 + 2) div 4
  EXPECT_EQ(H(12, 8), 10);  // (20 * 2 + 2) div 4
  EXPECT_EQ(H(14, 8), 0);   // distance 4 is outside
  EXPECT_EQ(H(13, 10), 5);  // distance sqrt(13) truncates to 3
  ASSERT_EQ(gReportedRects.size(), 1u);
  EXPECT_EQ(gReportedRects[0], (ReportedRect{5, 3, 15, 13}));
  // A negative amount lowers by the same profile, truncating toward zero.
  RaiseTerrain(10, 8, 4, -20);
  EXPECT_EQ(H(10, 8), 1);  // 20 + (-78 div 4)
  EXPECT_EQ(H(13, 8), 1);  // 5 + (-18 div 4)
  RaiseTerrain(3, 3, 4, -3);
  EXPECT_EQ(H(3, 3), -2);  // (-12 + 2) div 4, toward zero
  EXPECT_EQ(H(6, 3), 0);   // (-3 + 2) div 4
}

TEST_F(HeightBrushTest, FlattenLevelsTowardZeroAndLevelTowardTheCentre) {
  for (i32 vy = 0; vy <= 16; ++vy)
    for (i32 vx = 0; vx <= 20; ++vx) SetH(vx, vy, 100);
  FlattenTerrain(10, 8, 1);
  // Radius 1 touches the centre only, by (20 + 0) div 1.
  EXPECT_EQ(H(10, 8), 80);
  EXPECT_EQ(H(11, 8), 100);
  EXPECT_EQ(H(10, 9), 100);
  // Near the target the vertex snaps to it.
  SetH(10, 8, 15);
  FlattenTerrain(10, 8, 1);
  EXPECT_EQ(H(10, 8), 0);
  // Level toward the centre's height: strength 15.
  SetH(5, 5, 40);
  SetH(6, 5, 100);
  SetH(4, 5, 10);
  SmoothTerrain(5, 5, 3, 1);
  EXPECT_EQ(H(5, 5), 40);
  EXPECT_EQ(H(6, 5), 100 - (15 * 2 + 1) / 3);
  EXPECT_EQ(H(4, 5), 10 + (15 * 2 + 1) / 3);
}

TEST_F(HeightBrushTest, SmoothingRunsOnePassPerRingOverACopy) {
  SetH(10, 8, 64);
  SetH(11, 8, 32);
  const std::vector<i16> before = Heights();
  SmoothTerrain(10, 8, 3, 0);
  // Pass 0, centre: J = 45 * 3 * 6 div 24 = 33, o = (32 + 2) >> 2 = 8.
  const i32 centre = (8 * 33 + 64 * (64 - 33) + 32) >> 6;
  EXPECT_EQ(H(10, 8), centre);
  // Pass 1 reads the centre left by pass 0: J = 45 * 2 * 6 div 24 = 22.
  const i32 o = (centre + 0 + 0 + 0 + 2) >> 2;
  EXPECT_EQ(H(11, 8), (o * 22 + 32 * (64 - 22) + 32) >> 6);
  // Pass 2 (distance 2) sees the ring of pass 1.
  const i32 ring = H(11, 8);
  const i32 o2 = (ring + 2) >> 2;
  i32 far = (o2 * 11 + 0 + 32) >> 6;
  if (far - o2 <= 2 && o2 - far <= 2) far = o2;
  EXPECT_EQ(H(12, 8), far);
  // Vertices beyond distance 2 are untouched.
  EXPECT_EQ(H(13, 8), before[13 + 8 * 21]);
}

TEST_F(HeightBrushTest, SmoothingLeavesTheOuterVertexRowsAlone) {
  SetH(1, 1, 200);
  SetH(0, 0, 200);
  SetH(19, 1, 200);
  SmoothTerrain(1, 1, 2, 0);
  SmoothTerrain(0, 0, 2, 0);
  SmoothTerrain(19, 1, 2, 0);
  EXPECT_LT(H(1, 1), 200);
  EXPECT_EQ(H(0, 0), 200);
  EXPECT_EQ(H(19, 1), 200);  // column W - 1 is kept as the game keeps it
}

TEST_F(HeightBrushTest, BrushesClampAndStayInsideTheGrid) {
  RaiseTerrain(0, 0, 30, 600);
  EXPECT_EQ(H(0, 0), HEIGHT_MAX);
  RaiseTerrain(20, 16, 30, -900);
  EXPECT_EQ(H(20, 16), HEIGHT_MIN);
  const std::vector<i16> before = Heights();
  RaiseTerrain(-100, -100, 5, 50);
  RaiseTerrain(5, 5, 0, 50);
  SmoothTerrain(5, 5, 0, 0);
  EXPECT_EQ(Heights(), before);
}

TEST_F(HeightBrushTest, TheHeightRecordCatchesBrushChanges) {
  const std::vector<i16> before = Heights();
  BeginHeightRecord();
  RaiseTerrain(8, 8, 3, 30);
  SmoothTerrain(8, 8, 3, 0);
  RestoreRecordedHeights();
  EXPECT_EQ(Heights(), before);
}

TEST_F(HeightBrushTest, CornersAreFreeUnlessTrackRestsOnThem) {
  // North-south track in (5, 5) (directions 0 and 4) rests, by the table,
  // on corners 1 and 3 of its own cell (mask 0x77) and not on 0 and 2 (0xEE).
  Lay(5, 5, 0x11, 1);
  EXPECT_TRUE(IsCornerFreeOfTrack(5, 5, 0));
  EXPECT_FALSE(IsCornerFreeOfTrack(5, 5, 1));
  EXPECT_TRUE(IsCornerFreeOfTrack(5, 5, 2));
  EXPECT_FALSE(IsCornerFreeOfTrack(5, 5, 3));
  EXPECT_FALSE(IsCornerFreeOfTrack(6, 5, 0));  // vertex (6, 5) through (5, 5)'s mask 0x77
  EXPECT_FALSE(IsCornerFreeOfTrack(4, 5, 2));  // vertex (5, 6)
  EXPECT_TRUE(IsCornerFreeOfTrack(7, 5, 0));
  // East-west track (2 and 6) rests on corners 0 and 2 through mask 0xEE.
  Lay(10, 10, 0x44, 1);
  EXPECT_FALSE(IsCornerFreeOfTrack(10, 10, 0));
  EXPECT_FALSE(IsCornerFreeOfTrack(10, 10, 2));
  EXPECT_FALSE(IsCornerFreeOfTrack(10, 10, 1));  // 0x77 holds 2 as well
  // Preview bits do not hold a corner.
  AddPreviewTrackToCell(Cell(15, 3), 0x11, 0, 0);
  EXPECT_TRUE(IsCornerFreeOfTrack(15, 3, 0));
  // Map corners look only at cells on the map.
  EXPECT_TRUE(IsCornerFreeOfTrack(0, 0, 0));
}

TEST_F(HeightBrushTest, MatchingMovesOnlyFreeCorners) {
  struct Case {
    bool trackOnFirst, trackOnSecond;
    i32 check;
    bool result;
    i32 h1, h2;
  };
  const Case cases[] = {
      {false, false, 0, true, 30, 30},   // both free: the mean
      {false, true, 0, true, 40, 40},    // only the first free: it takes h2
      {true, false, 0, true, 20, 20},    // only the second free: it takes h1
      {true, true, 0, false, 20, 40},    // neither: refused, unchanged
      {true, true, 1, false, 20, 40},
      {false, true, 1, true, 20, 40},    // check: tests only
  };
  for (const Case& c : cases) {
    DestroyTrackWorld();
    MakeTrackWorld(20, 16);
    if (c.trackOnFirst) Lay(3, 3, 0xFF, 1);
    if (c.trackOnSecond) Lay(9, 9, 0xFF, 1);
    SetCorner(3, 3, 1, 20);
    SetCorner(9, 9, 2, 40);
    EXPECT_EQ(MatchCornerPairHeights(3, 3, 9, 9, 1, 2, c.check), c.result);
    EXPECT_EQ(Corner(3, 3, 1), c.h1);
    EXPECT_EQ(Corner(9, 9, 2), c.h2);
  }
  SetCorner(12, 12, 0, 7);
  SetCorner(12, 12, 2, 7);
  EXPECT_TRUE(MatchCellCornerHeights(12, 12, 0, 2, 0));
  SetCorner(12, 12, 2, 9);
  EXPECT_TRUE(MatchCellCornerHeights(12, 12, 0, 2, 0));
  EXPECT_EQ(Corner(12, 12, 0), 8);
  EXPECT_EQ(Corner(12, 12, 2), 8);
}

TEST_F(HeightBrushTest, FittingAStraightStepSlopesTheLeadingEdge) {
  // Cell (5, 5) leaving north to (5, 4): corners 0 and 1 of the cell become
  // (neighbour's corner 0 + cell's corner 2 + cell's corner 0 + 1) div 3.
  SetCorner(5, 4, 0, 60);
  SetCorner(5, 4, 1, 60);
  SetCorner(5, 5, 2, 0);
  EXPECT_TRUE(FitTrackCellHeights(5, 5, 0, 0, 0));
  EXPECT_EQ(Corner(5, 5, 0), (60 + 0 + 0 + 1) / 3);
  EXPECT_EQ(Corner(5, 5, 1), (60 + 0 + 0 + 1) / 3);
  // With the check flag nothing moves.
  const i32 before = Corner(5, 5, 0);
  EXPECT_TRUE(FitTrackCellHeights(5, 5, 0, 1, 0));
  EXPECT_EQ(Corner(5, 5, 0), before);
  // Track on the corners keeps them.
  Lay(5, 5, 0x11, 1);
  SetCorner(5, 4, 0, 200);
  EXPECT_TRUE(FitTrackCellHeights(5, 5, 0, 0, 0));
  EXPECT_EQ(Corner(5, 5, 0), before);
}

TEST_F(HeightBrushTest, FittingRefusesRiversAndTheMapEdge) {
  MakeRiver(8, 8);
  const std::vector<i16> before = Heights();
  SetCorner(8, 7, 0, 0);
  EXPECT_FALSE(FitTrackCellHeights(8, 8, 0, 0, 0));
  EXPECT_FALSE(FitTrackCellHeights(8, 9, 0, 0, 0));  // the neighbour has the river
  EXPECT_FALSE(FitTrackCellHeights(0, 0, 6, 0, 0));  // off the map
  EXPECT_EQ(Heights(), before);
}

TEST_F(HeightBrushTest, DeepFittingNeedsMatchableEdges) {
  // Both cells' edges across the step must be matchable; track holding
  // every corner of a crooked cell refuses.
  SetCorner(6, 6, 0, 10);
  SetCorner(6, 6, 1, 30);
  Lay(6, 6, 0xFF, 1);
  EXPECT_FALSE(FitTrackCellHeights(6, 6, 0, 0, 1));
  // Free corners are matched first, then levelled.
  SetCorner(10, 6, 0, 10);
  SetCorner(10, 6, 1, 30);
  EXPECT_TRUE(FitTrackCellHeights(10, 6, 0, 0, 1));
  EXPECT_EQ(Corner(10, 6, 0), Corner(10, 6, 1));
}

TEST_F(HeightBrushTest, DiagonalFittingLevelsTheFarCorner) {
  // Direction 1 (north-east): m = 2, k = corner 1, edge corners 0 and 2.
  SetCorner(5, 5, 1, 90);
  EXPECT_TRUE(FitTrackCellHeights(5, 5, 1, 0, 0));
  EXPECT_EQ(Corner(5, 5, 1), (90 + 0 + 0 + 1) / 3);
  // A flat diagonal is left as it is.
  const std::vector<i16> before = Heights();
  EXPECT_TRUE(FitTrackCellHeights(10, 10, 3, 0, 0));
  EXPECT_EQ(Heights(), before);
}

TEST_F(HeightBrushTest, StepFittingLevelsASpanFromBackEdgeToFarEdge) {
  // A span north from (5, 8) to (5, 6): the first cell's back edge (corners
  // 2, 3) and the second's far edge (corners 0, 1) take one height, the mean
  // of the four when all are free.
  SetCorner(5, 8, 2, 40);
  SetCorner(5, 8, 3, 20);
  SetCorner(5, 6, 0, 8);
  SetCorner(5, 6, 1, 4);
  EXPECT_TRUE(FitTrackStepHeights(5, 8, 0, 5, 6));
  const i32 level = (30 + 30 + 6 + 6 + 2) >> 2;
  for (i32 c : {2, 3}) EXPECT_EQ(Corner(5, 8, c), level);
  for (i32 c : {0, 1}) EXPECT_EQ(Corner(5, 6, c), level);
  // Diagonal span from (8, 8) to (9, 7), direction 1: m = 3, the first
  // cell's corner 3 and the second's corner 1.
  SetCorner(8, 8, 3, 50);
  SetCorner(9, 7, 1, 10);
  EXPECT_TRUE(FitTrackStepHeights(8, 8, 1, 9, 7));
  EXPECT_EQ(Corner(8, 8, 3), 30);
  EXPECT_EQ(Corner(9, 7, 1), 30);
  // Held corners that differ refuse the span.
  Lay(12, 8, 0xFF, 1);
  SetCorner(12, 8, 2, 10);
  EXPECT_FALSE(FitTrackStepHeights(12, 8, 0, 12, 6));
}

}  // namespace
