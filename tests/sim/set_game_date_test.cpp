// SetGameDate on the world's real pools and tables.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/game_state.h"
#include "sim/game_time.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class SetGameDateWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&gGameState, 0, sizeof gGameState);
    CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
  }
  // The pools are destroyed with the same selector that created them, and the state block is
  // zeroed again so no date carries over to another test.
  void TearDown() override {
    DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
    memset(&gGameState, 0, sizeof gGameState);
  }
  static int AddPiece(u32 lifetime, u32 thisYear, u32 lastYear) {
    TrackPiece piece = {};
    piece.lifetimeTraffic = lifetime;
    piece.trafficThisYear = thisYear;
    piece.trafficLastYear = lastYear;
    return gTrackPiecePool->Add(&piece);
  }
};

TEST_F(SetGameDateWorld, ClearsBothYearlyTrafficCountersOfEveryPiece) {
  std::vector<int> ids;
  for (u32 i = 1; i <= 40; ++i) ids.push_back(AddPiece(1000 + i, 20 + i, 30 + i));
  // Leaves a hole in the middle of the pool, so the sweep over the pieces has to get past an id
  // that resolves to null.
  gTrackPiecePool->Remove(ids[7]);
  SetGameDate(PackGameDate(1850, 6, 15, 12, 30));
  // Counts the removed piece too, which keeps i in step with the values given at creation: ids[8]
  // was made with i = 9 and must still hold 1009.
  u32 i = 1;
  for (int id : ids) {
    const TrackPiece* piece = GetTrackPiece(id);
    if (id == ids[7]) {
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
  for (i32 year : {1800, 1830, 1850, 1900, 1950, 2000}) {
    // All years run in one world, so the flags have to be worked out afresh on each call. The
    // comparison is inclusive: a kind is open in its first year.
    SetGameDate(PackGameDate(year, 1, 1, 0, 0));
    for (i32 k = 0; k < kBuildingKindCount; ++k)
      EXPECT_EQ(gGameState.BuildingKindAvailable[k], year >= gBuildingKinds[k].firstYear ? 1 : 0)
          << "kind " << k << " in " << year;
  }
}

}  // namespace
