// SetGameDate on a small real world: the world's pools and tables.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/game_state.h"
#include "sim/game_time.h"
#include "small_world.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class SetGameDateWorld : public ::testing::Test {
 protected:
  // There is no SetUp: each test builds its own world, since one of them needs a plan with track
  // pieces. Teardown therefore relies on every test having called BuildSmallWorld.
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
};

// Gives the exact bit pattern of a float, so a default that differs only in its last bit fails the
// comparison.
u32 Bits(f32 value) {
  u32 bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST_F(SetGameDateWorld, CreateWorldGivesTheBlockItsDefaults) {
  BuildSmallWorld();
  const GameState& g = gGameState;
  EXPECT_EQ(g.GameExists, 1);
  // EXPECT_EQ takes its arguments by reference, and Speed lies at offset 38, which is not aligned
  // for an i32. The cast passes a temporary copy instead.
  EXPECT_EQ(static_cast<i32>(g.Speed), 3);
  EXPECT_EQ(g.PreviousSpeed, 3);
  EXPECT_EQ(g.EconomicState, 2);
  EXPECT_EQ(Bits(g.PrimeRate), 0x3DA3D70Au);
  EXPECT_EQ(Bits(g.StockFee), 0x3CF5C28Fu);
  EXPECT_EQ(g.MarketLevel, 100.0f);
  EXPECT_EQ(g.MinBondRating, 5.0f);
  EXPECT_EQ(g.PriceLevel, 1.0f);
  const u8* block = reinterpret_cast<const u8*>(&g);
  for (i32 i = 336; i <= 480; ++i) EXPECT_EQ(block[i], 1) << "manager, engine and rule flags at " << i;
  EXPECT_EQ(g.RobberyLevelTarget, 20);
  EXPECT_EQ(g.AverageSpeedTarget, 10);
  EXPECT_EQ(g.TrackRect[0], 9999);
  EXPECT_EQ(g.TrackRect[1], 9999);
  EXPECT_EQ(g.TrackRect[2], -1);
  EXPECT_EQ(g.TrackRect[3], -1);
  EXPECT_EQ(g.WorldMark, 2);
  // Copies are taken so that both dates can be compared byte by byte and their fields read from
  // ordinary locals.
  GameDate date = g.Date, start = g.StartDate;
  EXPECT_EQ(memcmp(&date, &start, sizeof date), 0);
  EXPECT_EQ(date.year, 1830);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 1);
  EXPECT_EQ(date.hour, 0);
  EXPECT_EQ(date.minute, 0);
  // The minute count for the start of 1830 with years of 336 days: 1830 * 336 = 614880 days, times
  // 1440 minutes = 885427200.
  EXPECT_EQ(g.Minute, 885427200);
  // Only an upper limit is checked for this and the next value; the test does not depend on the
  // exact number.
  EXPECT_LE(g.TrainNameSuffix, 4);
  EXPECT_LE(g.CompanySerial, 1000);
  EXPECT_EQ(CountActiveCompanies(), 2);
  for (i32 k = 0; k < kBuildingKindCount; ++k)
    EXPECT_EQ(g.BuildingKindAvailable[k], 1830 >= gBuildingKinds[k].firstYear ? 1 : 0) << k;
}

TEST_F(SetGameDateWorld, PriceLevelIsTheScenarioBasePriceWithoutInflation) {
  BuildSmallWorld();
  struct Case {
    i32 percent;
    f32 level;
  } cases[] = {{150, 1.5f}, {100, 1.0f}, {37, 0.37f}, {500, 5.0f}};
  // The cases share one world, so the level must be set from the percentage and not multiplied
  // onto the previous one: after 150, a compounding 100 would leave 1.5 instead of 1.0. The
  // comparison is exact, with no tolerance.
  for (const Case& c : cases) {
    gScenarioSettings.priceLevel = c.percent;
    SetGameDate(PackGameDate(1850, 6, 15, 12, 30));
    EXPECT_EQ(gGameState.PriceLevel, c.level) << c.percent;
  }
}

TEST_F(SetGameDateWorld, ClearsBothYearlyTrafficCountersOfEveryPiece) {
  SmallWorldPlan plan;
  plan.trackPieces = 40;
  SmallWorld world = BuildSmallWorld(plan);
  u32 i = 0;
  for (int id : world.trackPieces) {
    // The builder has already made the pieces, so the counters are written straight into the
    // pool's records. Nonzero values are needed, or a clearing that never happened would go
    // unnoticed.
    TrackPiece* piece = GetTrackPiece(id);
    piece->lifetimeTraffic = 1000 + i;
    piece->trafficThisYear = 20 + i;
    piece->trafficLastYear = 30 + i;
    ++i;
  }
  // The removed id must resolve to null afterwards, and the date change has to step over the gap
  // it leaves.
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
    // Advances for the removed piece as well, so the piece at index 8 is still compared with 1008.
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
