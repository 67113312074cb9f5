// City growth: demand, growth percent, which kinds and sites a city may
// build, and the growth and decline loops.
#include <gtest/gtest.h>

#include <cstring>

#include "city_fakes.h"
#include "engine/random.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/synch.h"
#include "small_world.h"
#include "world/building.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// The date is set 20 years after the start, past the twelve years over which growth is eased in.
// Teardown puts back the growth switches and clears the game state and scenario settings, since
// these globals would otherwise carry over.
class Growth : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    BuildSmallWorld({.width = 30, .height = 30, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    ResetCityFakes();
    gGameState.EconomicState = 2;
    gGameState.Date.year = 1900;
    gGameState.StartDate.year = 1880;
    city = CreateCity(15, 15);
  }
  void TearDown() override {
    gFastCityGrowth = 0;
    gCityGrowthFactor = 1.0f;
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
  }
  // A building record in the city's list, not on the map.
  int AddListed(i32 kind, u16 productivity = 100) {
    const int id = gBuildingPool->Add(nullptr);
    Building* b = GetBuilding(id);
    b->id = static_cast<u16>(id);
    b->kind = static_cast<u8>(kind);
    b->shownProductivity = productivity;
    LinkBuildingToCity(city, b);
    return id;
  }
  int city = 0;
};

TEST_F(Growth, DemandFollowsSizeRateAndStep) {
  City* c = GetCity(city);
  c->growthRate = 100;
  EXPECT_EQ(GetCityDemand(c, 0), 6);
  EXPECT_EQ(GetCityDemand(c, 1), 12);
  // Fast growth doubles only the demand asked for with 1, from 12 to 24. The demand asked for with
  // 0 stays at 6.
  gFastCityGrowth = 1;
  EXPECT_EQ(GetCityDemand(c, 1), 24);
  EXPECT_EQ(GetCityDemand(c, 0), 6);
  c->sizeClass = 4;
  gGameState.EconomicState = 4;  // boom: 12 x 1.1
  // 12 x 1.1 is 13.2, and the fraction is dropped.
  EXPECT_EQ(GetCityDemand(c, 0), 13);

  gGameState.EconomicState = 2;
  c->placeKind = PLACE_KIND_AREA;
  // An area's demand comes from its land: 1000 cells give 10 at step 0, and step 3 gives four
  // times that.
  c->landCells = 1000;
  EXPECT_EQ(GetCityDemand(c, 0), 10);
  c->growthStep = 3;
  EXPECT_EQ(GetCityDemand(c, 0), 40);
  c->growthStep = -2;  // a step outside 0..6 acts as 0
  EXPECT_EQ(GetCityDemand(c, 0), 10);
  // The query also repairs the record: the bad step is written back as 0.
  EXPECT_EQ(c->growthStep, 0);
}

// The ratio is the city's share of activity divided by its share of buildings, and the settled
// rows fit 80 + 20 x ratio. With 5 of 10 buildings and all the activity the ratio is 1 / 0.5 = 2,
// giving 120; with 1 of 10 it is 10, giving 280.
TEST_F(Growth, GrowthPercentFromSharesEasedInOverTwelveYears) {
  City* c = GetCity(city);
  struct Case {
    i32 buildings, counted, activity, total, yearsIn, percent;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 20, 100},     // no shares: ratio 1
      {10, 5, 0, 100, 20, 80},   // no activity
      {10, 5, 50, 50, 20, 120},  // twice its share
      {10, 1, 100, 100, 20, 280},
      {100, 1, 100, 100, 20, 300},  // the ratio stops at 16, the percent at 300
      {10, 5, 50, 50, 0, 80},  // first year: 80 whatever the shares
      {10, 5, 50, 50, 6, 88},  // (6 x 100 + 6 x 120) / 15
  };
  for (const Case& k : cases) {
    gGameState.BuildingCount = k.buildings;
    gGameState.CityActivity = k.total;
    // Both activity fields get the same figure, so these rows do not tell one from the other.
    c->activityA = static_cast<u16>(k.activity);
    c->activityB = static_cast<u16>(k.activity);
    gGameState.Date.year = static_cast<u16>(1880 + k.yearsIn);
    EXPECT_EQ(GetCityGrowthPercent(c, k.counted), k.percent) << k.counted << " " << k.yearsIn;
  }
}

// An unchanged draw count shows that the call gives up before using any random number, in both
// modes and however large the amount passed.
TEST_F(Growth, FixedPlacesNeverGrow) {
  GetCity(city)->placeKind = PLACE_KIND_FIXED;
  const u32 draws = gRandomDrawCount;
  GrowCity(city, 1000000, 1);
  GrowCity(city, 1000000, 0);
  EXPECT_EQ(gRandomDrawCount, draws);
  EXPECT_EQ(GetCity(city)->firstBuilding, 0);
}

TEST_F(Growth, KindsWaitForTheirFirstYear) {
  City* c = GetCity(city);
  for (i32 k = 0; k < CITY_KIND_COUNT; ++k) c->liking[k] = k == 24 ? 100 : 0;  // only nuclear plants
  gGameState.Date.year = 1949;
  const u32 draws = gRandomDrawCount;
  EXPECT_FALSE(AddCityBuilding(city, 0));
  EXPECT_EQ(gRandomDrawCount, draws);  // no candidate: nothing drawn
  gGameState.Date.year = 1950;
  // The result is not checked, because a candidate may still find no site. A random draw is enough
  // to show that kind 24 became available in 1950.
  AddCityBuilding(city, 0);
  EXPECT_GT(gRandomDrawCount, draws);
  gScenarioSettings.kindSettings[24].disabled = 1;  // excluded by the scenario
  const u32 later = gRandomDrawCount;
  EXPECT_FALSE(AddCityBuilding(city, 0));
  EXPECT_EQ(gRandomDrawCount, later);
}

TEST_F(Growth, SomeKindsSkipTheSiteTests) {
  // Steep, wooded class-9 ground, which most kinds refuse.
  for (i32 y = 0; y < 30; ++y)
    for (i32 x = 0; x < 30; ++x)
      GetMapCell(x, y)->terrain = static_cast<u16>(gTerrainClasses[9].firstPlainTile << TERRAIN_TILE_SHIFT);
  // A 30 by 30 map has 31 by 31 corner heights. Odd columns are raised to 40 and even ones stay at
  // 0, so every cell slopes along x.
  for (i32 v = 0; v < 31 * 31; ++v) gHeightGrid[v].height = static_cast<i16>(v % 31 % 2 ? 40 : 0);
  const u32 draws = gRandomDrawCount;
  EXPECT_TRUE(IsCitySiteSuitable(10, 10, 10));  // coffee
  EXPECT_TRUE(IsCitySiteSuitable(10, 10, 19));  // iron mine
  EXPECT_FALSE(IsCitySiteSuitable(10, 10, 16));  // grain
  EXPECT_FALSE(IsCitySiteSuitable(10, 10, 3));
  // Neither a yes nor a no may use up a random number.
  EXPECT_EQ(gRandomDrawCount, draws);
  i32 cover, slope;
  GetCellRoughness(10, 10, &cover, &slope);
  EXPECT_EQ(cover, 0);
  EXPECT_EQ(slope, 2);
}

// With demolition ruled out, the pressure never eases, so the decline loop has to stop on the
// failed demolition itself. Otherwise this test would hang.
TEST_F(Growth, DeclineEndsWhenNothingCanBeDemolished) {
  for (i32 i = 0; i < 30; ++i) AddListed(3);
  gScenarioSettings.recipeSet = 1;  // no demolition under recipe set 1
  // Decline is held back until this minute, so 0 against a current minute of 10 lets it start.
  GetCity(city)->noDeclineMinute = 0;
  gGameState.Minute = 10;
  GrowCity(city, 100000000, 0);  // pressure far below -1
  i32 counts[CITY_KIND_COUNT];
  CountCityBuildingsByKind(GetCity(city), counts);
  EXPECT_EQ(counts[3], 30);
}

TEST_F(Growth, DeclineDemolishesTheLeastProductive) {
  for (i32 i = 0; i < 12; ++i) AddListed(18, static_cast<u16>(100 + i));
  const int weakest = AddListed(18, 1);
  // Productivity 0 is lower than the weakest building's 1, but this one gets an owner and must be
  // passed over.
  const int owned = AddListed(18, 0);
  GetBuilding(owned)->owner = 1;
  EXPECT_TRUE(DemolishCityBuilding(city, 1));
  // City 0 means the building belongs to no city any more.
  EXPECT_EQ(GetBuilding(weakest)->city, 0);
  EXPECT_EQ(GetBuilding(owned)->city, city);
  // Called with 0 it looks for a different group of buildings, and the kind 18 ones still listed
  // do not count.
  EXPECT_FALSE(DemolishCityBuilding(city, 0));  // no other building
}

TEST_F(Growth, ACityGrowsAndTheUpdateKeepsItsBooks) {
  gGameStarted = 1;
  gGameState.Minute = 5000;
  gGameState.CityActivity = 101;
  GetCity(city)->activityA = 11;
  ResetCityTimers(GetCity(city));
  EXPECT_EQ(GetCity(city)->noDeclineMinute, 5000 + 1935360);
  EXPECT_EQ(gGameState.CityActivity, 0);
  // The reset above has just cleared the total, so the figures are set again for the update to
  // work on.
  GetCity(city)->activityA = 11;
  gGameState.CityActivity = 101;
  UpdateCities(1);
  EXPECT_EQ(gGameState.CityUpdateMinute, 5000);
  // Both figures keep four fifths: 101 gives 80.8 and ends as 81, 11 gives 8.8 and ends as 9, so
  // the fraction is not simply cut off.
  EXPECT_EQ(gGameState.CityActivity, 81);
  EXPECT_EQ(GetCity(city)->activityA, 9);
  i32 houses, others, weighted;
  // A fresh count from the building list, to compare with the house count the update stored.
  TallyCityBuildings(GetCity(city), &houses, &others, &weighted);
  EXPECT_GT(houses + others, 0);
  EXPECT_EQ(GetCity(city)->houses, houses);
  EXPECT_EQ(gScenarioSettings.kindSettings[3].weight, 100);
  UpdateCities(0);  // few buildings of a kind: its factor rises
  EXPECT_EQ(gScenarioSettings.kindSettings[24].weight, 500);
  // Teardown does not touch this flag, so the test clears it itself.
  gGameStarted = 0;
}

}  // namespace
