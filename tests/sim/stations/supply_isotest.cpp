// A station's supply, demand and demand digits from the buildings in reach.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "station_fakes.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace sf = stationfakes;

namespace {

// Checks the supply, demand and digits that a station gets from the buildings linked to it. A test
// usually writes recipe rows or cargo rules into the global tables, links buildings to the
// fixture's station through Near, runs UpdateStationSupplyDemand and reads the results from the
// station record. The tables and links have to be in place before the update, which is run again
// after a later change. Two tests skip the update, one relying on AddWaitingLoad and one setting
// the flags by hand.
constexpr i32 kIndustry = 5, kOther = 6, kHouse = 18, kLargeHouse = 39;

class Supply : public ::testing::Test {
 protected:
  void SetUp() override {
    sf::MakeWorld(30, 30, 1900);
    // TearDown zeroes these settings again, so a rule switched on by one test does not reach the
    // next.
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
    memcpy(savedCargo_, gCargoTypes, sizeof savedCargo_);
    // With these recipes blank, the rows and slots in use are the ones a test has written itself.
    for (i32 kind : {kIndustry, kOther, kHouse, kLargeHouse, 20, 24}) Clear(kind);
    station_ = sf::AddBuilding(0, 15, 15);
    id_ = GetBuilding(station_)->station;
    sf::Link(station_, id_);
  }
  void TearDown() override {
    memcpy(gCargoTypes, savedCargo_, sizeof savedCargo_);
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
    sf::DestroyWorld();
  }
  static void Clear(i32 kind) {
    KindRecipe& r = gProductionRecipes[0][kind];
    memset(&r, 0, sizeof r);
    // Zero is a usable cargo index, so after the memset an empty row still has to be marked with
    // kRecipeNone.
    for (RecipeRow& row : r.rows) row.product = kRecipeNone;
    memset(r.slotCargo, kRecipeNone, sizeof r.slotCargo);
  }
  // A building of the kind linked to the station and to `others` more stations.
  i32 Near(i32 kind, i32 others = 0) {
    // Cells fill columns 2 to 21 row by row: next_ 0 gives (2, 2) and next_ 20 gives (2, 3).
    const i32 b = sf::AddBuilding(kind, 2 + next_ % 20, 2 + next_ / 20);
    ++next_;
    sf::Link(b, id_);
    for (i32 k = 0; k < others; ++k) {
      // The extra stations stand in column 25, clear of the columns above. They only raise the
      // building's link count, so others = 2 leaves the tested station a third of its demand.
      const i32 s = sf::AddBuilding(0, 25, 2 + 3 * (next_++ % 8));
      sf::Link(b, GetBuilding(s)->station);
    }
    return b;
  }
  Station* S() { return GetStation(id_); }
  CargoType savedCargo_[kCargoTypeCount];
  i32 station_ = 0, id_ = 0, next_ = 0;
};

TEST_F(Supply, OnlyItsOwnBuildingGivesOnlyItsOwnWaitingLoads) {
  CargoLoad load{};
  load.cargo = 9;
  const i32 a = gCargoLoadPool->Add(&load);
  const i32 b = gCargoLoadPool->Add(&load);
  // No update is called here, so adding the load must itself set the flag and raise the count.
  AddWaitingLoad(S(), a);
  AddWaitingLoad(S(), b);
  EXPECT_EQ(S()->supplyFlags[9], SUPPLY_WAITING_ONLY);
  EXPECT_EQ(S()->waiting[9], 2);
  EXPECT_EQ(CountStationSupplies(S(), 0), 1);
  EXPECT_EQ(CountStationDemands(S(), 0), 0);
  for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c) EXPECT_EQ(S()->supply[c], 0.0f) << c;
}

TEST_F(Supply, ProductionRowsGiveSupplyAndTheirWaitingCounts) {
  KindRecipe& r = gProductionRecipes[0][kIndustry];
  r.rows[0].product = 18, r.rows[0].mode = RECIPE_TIMED, r.rows[0].rate = 4.5f;
  r.rows[1].product = 6, r.rows[1].mode = RECIPE_CONVERSION, r.rows[1].rate = 2.0f;
  const i32 b = Near(kIndustry);
  // The building's waiting counts go by recipe row, not by cargo: entry 0 belongs to cargo 18 and
  // entry 1 to cargo 6.
  GetBuilding(b)->waiting[0] = 3;
  GetBuilding(b)->waiting[1] = 2;
  UpdateStationSupplyDemand(S());
  EXPECT_EQ(S()->supplyFlags[18], SUPPLY_PRODUCED);
  EXPECT_EQ(S()->supply[18], 4.5f);
  EXPECT_EQ(S()->supplyFlags[6], SUPPLY_PRODUCED);
  EXPECT_EQ(S()->supply[6], 0.0f) << "a conversion row does not count towards supply";
  EXPECT_EQ(S()->waiting[18], 3);
  EXPECT_EQ(S()->waiting[6], 2);

  // A row out of its years still counts its waiting loads.
  sf::recipesAvailable = false;
  UpdateStationSupplyDemand(S());
  // Loads still waiting at the building do not bring back a supply flag, not even
  // SUPPLY_WAITING_ONLY.
  EXPECT_EQ(S()->supplyFlags[18], 0);
  EXPECT_EQ(S()->waiting[18], 3);
}

TEST_F(Supply, SharedHousesAndIndustriesSplitTheirDemand) {
  gCargoTypes[0].townUntil = 9999;
  gCargoTypes[0].perHouseUnit = 0.35f;
  // Only the two cargo types looked at are in use.
  memset(gGameState.CargoInUse, 0, sizeof gGameState.CargoInUse);
  gGameState.CargoInUse[0] = gGameState.CargoInUse[13] = 1;
  for (i32 k = 0; k < 4; ++k) Near(kHouse, 2);  // each linked to three stations
  KindRecipe& r = gProductionRecipes[0][kIndustry];
  r.slotCargo[0] = 13, r.slotAmount[0] = 10;
  Near(kIndustry, 2);
  UpdateStationSupplyDemand(S());
  // The thirds are added one at a time in f32 because the comparison is exact. The sum is about
  // 1.333, which gives a demand near 0.467.
  f32 share = 0.0f;
  for (i32 k = 0; k < 4; ++k) share += 1.0f / 3.0f;
  EXPECT_EQ(S()->demand[0], share * 0.35f);
  EXPECT_EQ(S()->town, 1);
  EXPECT_EQ(S()->largeTown, 0);
  EXPECT_EQ(S()->demand[13], 3.0f) << "10 over three stations, in integers";
  EXPECT_EQ(S()->demandFlags[13], 1);
  // Demands are numbered from 1 in rising cargo order, and -1 marks the end of the list.
  EXPECT_EQ(GetNthStationDemand(S(), 1), 0);
  EXPECT_EQ(GetNthStationDemand(S(), 2), 13);
  EXPECT_EQ(GetNthStationDemand(S(), 3), -1);
}

TEST_F(Supply, TheLargeTownRuleReplacesTheTownRule) {
  gCargoTypes[5].townUntil = 9999;
  // The world's year is 1900, so the large-town rule has already run out while the town rule still
  // holds.
  gCargoTypes[5].largeTownUntil = 1899;
  gCargoTypes[5].perHouseUnit = 0.5f;
  // A large house counts as two units: two houses make 4 units, and 4 x 0.5 is the demand of 2.
  for (i32 k = 0; k < 2; ++k) Near(kLargeHouse);
  UpdateStationSupplyDemand(S());
  EXPECT_EQ(S()->demandFlags[5], 1) << "four units: the town rule";
  EXPECT_EQ(S()->demand[5], 2.0f);
  // Four large houses now make 8 units, enough for the large-town rule. That rule has expired, and
  // the town rule does not step in for it.
  for (i32 k = 0; k < 2; ++k) Near(kLargeHouse);
  UpdateStationSupplyDemand(S());
  EXPECT_EQ(S()->demandFlags[5], 0) << "eight units, past the large-town year";
  EXPECT_EQ(S()->largeTown, 1);
  EXPECT_EQ(S()->town, 1);
}

TEST_F(Supply, DemandDigits) {
  struct Case {
    const char* name;
    i32 age;
    u8 accepted;      // an industry's acceptance amount
    f32 perHouse;     // of four houses
    f32 received;
    u8 digit;
  } cases[] = {
      {"new, nothing demanded or received", 0, 0, 0.0f, 0.0f, 3},
      {"old, nothing demanded or received", 7, 0, 0.0f, 0.0f, 4},
      {"old, nothing demanded, something received", 7, 0, 0.0f, 0.5f, 0},
      {"old, demand 2.5, nothing received", 5, 0, 0.625f, 0.0f, 6},
      {"old, demand 2, almost nothing received", 9, 2, 0.0f, 1e-12f, 6},
      {"old, served well", 9, 2, 0.0f, 8.0f, 1},
      {"two years, demand 3, received 2", 2, 3, 0.0f, 2.0f, 5},
  };
  for (const Case& c : cases) {
    // Every case needs a fresh world and clean tables. The first pass rebuilds what the framework
    // has just set up, and the framework's own TearDown ends the last case.
    TearDown();
    SetUp();
    gCargoTypes[11].townUntil = 9999;
    gCargoTypes[11].perHouseUnit = c.perHouse;
    // Four unshared houses give four units, so 0.625 per house makes the demand of 2.5.
    if (c.perHouse > 0)
      for (i32 k = 0; k < 4; ++k) Near(kHouse);
    KindRecipe& r = gProductionRecipes[0][kIndustry];
    r.slotCargo[0] = 11, r.slotAmount[0] = c.accepted;
    if (c.accepted) Near(kIndustry);
    // Age is the world's year less the building's: 7 years means a station built in 1893.
    GetBuilding(station_)->year = static_cast<u16>(1900 - c.age);
    S()->received[11] = c.received;
    UpdateStationSupplyDemand(S());
    EXPECT_EQ(S()->demandDigits[11], c.digit) << c.name;
  }
}

TEST_F(Supply, TheSpecialDeliveryRuleKeepsOnlyKinds20And24) {
  // Kinds 20 and 24 ask for the cargo of their own number and the industry for cargo 2, so the
  // flags show which buildings were counted.
  for (i32 kind : {20, 24, kIndustry}) gProductionRecipes[0][kind].slotCargo[0] = static_cast<u8>(kind == kIndustry ? 2 : kind);
  for (i32 kind : {20, 24, kIndustry}) gProductionRecipes[0][kind].slotAmount[0] = 1;
  for (i32 kind : {20, 24, kIndustry}) Near(kind);
  gScenarioSettings.specialDeliveryRule = 1;
  UpdateStationSupplyDemand(S());
  EXPECT_EQ(CountStationDemands(S(), 0), 2);
  EXPECT_EQ(S()->demandFlags[20] + S()->demandFlags[24], 2);
  gScenarioSettings.specialDeliveryRule = 0;
  UpdateStationSupplyDemand(S());
  EXPECT_EQ(CountStationDemands(S(), 0), 3);
}

TEST_F(Supply, KeptLoadsLeaveOnlyBuildingsWithTheEditorSwitch) {
  KindRecipe& r = gProductionRecipes[0][kIndustry];
  r.slotCargo[0] = 13, r.slotAmount[0] = 4;
  const i32 b = Near(kIndustry);
  gScenarioSettings.keepWaitingLoads = 1;
  UpdateStationSupplyDemand(S());
  EXPECT_EQ(S()->demandFlags[13], 0);
  // The 0x80 bit of quota exempts this one building from keepWaitingLoads, and its full amount of
  // 4 counts again.
  GetBuilding(b)->quota = 0x80;
  UpdateStationSupplyDemand(S());
  EXPECT_EQ(S()->demand[13], 4.0f);
}

TEST_F(Supply, GroupedCountsAndTheOrderOfSupplies) {
  Station* s = S();
  s->supplyFlags[36] = s->supplyFlags[41] = SUPPLY_PRODUCED;
  s->supplyFlags[39] = SUPPLY_WAITING_ONLY;
  s->supplyFlags[40] = SUPPLY_PRODUCED;
  s->supplyFlags[2] = SUPPLY_WAITING_ONLY;
  EXPECT_EQ(CountStationSupplies(s, 0), 5);
  EXPECT_EQ(CountStationSupplies(s, 1), 3);
  // Produced cargoes come first in rising order, then those that are only waiting, so 2 follows
  // 41.
  const i32 order[] = {36, 40, 41, 2, 39};
  for (i32 n = 1; n <= 5; ++n) EXPECT_EQ(GetNthStationSupply(s, n), order[n - 1]) << n;
  EXPECT_EQ(GetNthStationSupply(s, 6), -1);
  EXPECT_EQ(GetNthStationSupply(s, 0), -1);
  // With the same pattern in the demand flags, the grouped count must again turn five cargoes into
  // three groups.
  memcpy(s->demandFlags, s->supplyFlags, sizeof s->demandFlags);
  EXPECT_EQ(CountStationDemands(s, 1), 3);
}

TEST_F(Supply, ARemovedStationIsLeftAlone) {
  S()->removed = 1;
  // No load stands behind this 7, so it survives only if the update leaves the station before
  // recounting.
  S()->waiting[4] = 7;
  UpdateStationSupplyDemand(S());
  EXPECT_EQ(S()->waiting[4], 7);
}

}  // namespace
