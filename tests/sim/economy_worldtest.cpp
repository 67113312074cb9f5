// Cost modifiers, the economic state and the rail networks on a world made
// by CreateWorld, linked with the whole game library.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/company.h"
#include "sim/cost_modifier.h"
#include "sim/economy.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/rail_network.h"
#include "sim/station.h"
#include "small_world.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

// Each test builds its own world, since the plans differ; only the teardown is shared. The network
// test has already destroyed its world when TearDown runs, so DestroySmallWorld has to accept a
// second call.
class EconomyWorld : public ::testing::Test {
 protected:
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  // Makes just the station record at its entrance cell; no building or track comes with it.
  static i32 AddStation(i32 x, i32 y, i32 owner) {
    const i32 id = gStationPool->Add(nullptr);
    Station* s = GetStation(id);
    s->id = id;
    s->entranceX = x;
    s->entranceY = y;
    s->owner = owner;
    return id;
  }
};

TEST_F(EconomyWorld, ANewWorldPricesAtOneAndStartsInTheNormalState) {
  const SmallWorld w = BuildSmallWorld({.trainsPerCompany = 0, .trackPieces = 0});
  const i32 territory = CreateTerritory();
  ASSERT_NE(territory, 0);
  EXPECT_EQ(static_cast<i32>(gGameState.EconomicState), 2);
  EXPECT_EQ(gGameState.PrimeRate, 0.08f);
  EXPECT_EQ(GetEconomicFactor(ECONOMIC_REVENUE), 1.0f);
  EXPECT_EQ(GetCostModifier(26, w.companies[0], 0, territory), 1.0f);
  EXPECT_EQ(GetInterestRate(w.companies[0]), 0.08f);

  // A territory of the world and the company's chairman count.
  GetTerritory(territory)->modifiers[26] = -50;
  GetPlayer(w.players[0])->modifiers[26] = 100;
  // The two percentages multiply: (1 - 0.50) x (1 + 1.00) = 1.0, where adding them would give 1.5.
  // The second company has a different chairman, so only the territory's 0.5 remains.
  EXPECT_EQ(GetCostModifier(26, w.companies[0], 0, territory), 1.0f);
  EXPECT_EQ(GetCostModifier(26, w.companies[1], 0, territory), 0.5f);

  // The rate is 0.09 - 0.01 x 4 = 0.05.
  SetEconomicState(4);
  EXPECT_EQ(gGameState.PrimeRate, 0.05f);
  EXPECT_EQ(GetEconomicFactor(ECONOMIC_PRODUCTION), 1.16f);
}

TEST_F(EconomyWorld, NetworksOnTrackOfTheWorld) {
  const SmallWorld w = BuildSmallWorld({.width = 24, .height = 12, .trainsPerCompany = 0, .trackPieces = 0});
  // Bit 6 points to the lower x and bit 2 to the higher, so the end cells get one bit each (4 at x
  // = 2, 64 at x = 14) and the cells between get both, 68.
  for (i32 x = 2; x <= 14; ++x) AddTrackToCell(GetMapCell(x, 5), (x > 2 ? 1 << 6 : 0) | (x < 14 ? 1 << 2 : 0), 0, 0, 0, 0);
  const i32 a = AddStation(2, 5, w.companies[0]);
  const i32 b = AddStation(14, 5, w.companies[1]);
  // No track reaches this cell, so the station must form a network of its own.
  const i32 c = AddStation(20, 9, w.companies[1]);
  GetCompany(w.companies[0])->homeStation = a;
  GetCompany(w.companies[1])->homeStation = c;
  // The home stations have to be set first, as each homeNetwork below is the network number of
  // that station.
  UpdateStationNetworks();
  EXPECT_EQ(GetStation(a)->network, 1);
  EXPECT_EQ(GetStation(b)->network, 1);
  EXPECT_EQ(GetStation(c)->network, 2);
  EXPECT_EQ(GetCompany(w.companies[0])->homeNetwork, 1);
  // The 2 here and the 1 below equal the number of stations on each home network: a and b on the
  // first, c alone on the second.
  EXPECT_EQ(GetCompany(w.companies[0])->aiState2, 2);
  EXPECT_EQ(GetCompany(w.companies[1])->homeNetwork, 2);
  EXPECT_EQ(GetCompany(w.companies[1])->aiState2, 1);
  EXPECT_GE(GetStation(a)->sharingCompanies, 1);

  // Tearing the world down renumbers nothing on the way.
  DestroySmallWorld();
  EXPECT_EQ(gStationNetworkHold, 0);
}

}  // namespace
