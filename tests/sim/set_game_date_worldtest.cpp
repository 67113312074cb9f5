// SetGameDate on a small real world: the world's pools and tables.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/game_state.h"
#include "sim/game_time.h"
#include "small_world.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class SetGameDateWorld : public ::testing::Test {
 protected:
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
};

TEST_F(SetGameDateWorld, ANewWorldStartsOnTheFirstOf1830) {
  BuildSmallWorld();
  EXPECT_EQ(gGameState.Minute, 885427200);
  EXPECT_EQ(gGameState.Speed, 3);
  EXPECT_EQ(CountActiveCompanies(), 2);
  for (i32 k = 0; k < kBuildingKindCount; ++k)
    EXPECT_EQ(gGameState.BuildingKindAvailable[k], 1830 >= gBuildingKinds[k].firstYear ? 1 : 0) << k;
}

TEST_F(SetGameDateWorld, ClearsBothYearlyTrafficCountersOfEveryPiece) {
  SmallWorldPlan plan;
  plan.trackPieces = 40;
  SmallWorld world = BuildSmallWorld(plan);
  u32 i = 0;
  for (int id : world.trackPieces) {
    TrackPiece* piece = GetTrackPiece(id);
    piece->lifetimeTraffic = 1000 + i;
    piece->trafficThisYear = 20 + i;
    piece->trafficLastYear = 30 + i;
    ++i;
  }
  gTrackPiecePool->Remove(world.trackPieces[7]);
  SetGameDate(PackGameDate(1850, 6, 15, 12, 30));
  i = 0;
  for (int id : world.trackPieces) {
    const TrackPiece* piece = GetTrackPiece(id);
    if (id == world.trackPieces[7]) {
      EXPECT_EQ(piece, nullptr);
    } else {
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(piece->trafficThisYear, 0u) << id;
      EXPECT_EQ(piece->trafficLastYear, 0u) << id;
      EXPECT_EQ(piece->lifetimeTraffic, 1000 + i) << id;
    }
    ++i;
  }
}

TEST_F(SetGameDateWorld, BuildingKindsOpenByTheirFirstYear) {
  BuildSmallWorld();
  for (i32 year : {1800, 1830, 1850, 1900, 1950, 2000}) {
    SetGameDate(PackGameDate(year, 1, 1, 0, 0));
    for (i32 k = 0; k < kBuildingKindCount; ++k)
      EXPECT_EQ(gGameState.BuildingKindAvailable[k], year >= gBuildingKinds[k].firstYear ? 1 : 0)
          << "kind " << k << " in " << year;
  }
}

}  // namespace
