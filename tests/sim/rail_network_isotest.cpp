// Rail networks on a real map: track laid cell by cell, stations and
// buildings in the real pools, the route search's connection test.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/fatal_exit.h"
#include "net/session.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/economy_fakes.h"
#include "sim/rail_network.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_fakes.h"
#include "world/world_pools.h"

namespace {

using namespace econworld;

enum : i32 { N = 1 << 0, E = 1 << 2, W = 1 << 6 };

class RailNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTestWorld(32, 20);
    econfakes::Reset();
    gStationNetworkHold = 0;
    gLocalCompanyId = 0;
  }
  void TearDown() override { DestroyTestWorld(); }

  // Track along row y from x0 to x1, open at both ends toward the row.
  static void LayRow(i32 y, i32 x0, i32 x1) {
    for (i32 x = x0; x <= x1; ++x) {
      const i32 bits = (x > x0 ? W : 0) | (x < x1 ? E : 0);
      AddTrackToCell(GetMapCell(x, y), bits, 0, 0, 0, 0);
    }
  }
  static i32 AddCity(const char* name, i32 placeKind, i32 reward) {
    const i32 id = gCityPool->Add(nullptr);
    City* c = GetCity(id);
    c->id = static_cast<u16>(id);
    c->placeKind = static_cast<u8>(placeKind);
    strncpy(c->name, name, sizeof c->name);
    c->stationReward = reward;
    return id;
  }
  // A station whose entrance is (x, y), with a station building in the city.
  static i32 AddStation(i32 x, i32 y, i32 owner, i32 city = 0, i32 territory = 0) {
    const i32 building = gBuildingPool->Add(nullptr);
    const i32 id = gStationPool->Add(nullptr);
    Building* b = GetBuilding(building);
    b->id = static_cast<u16>(building);
    b->city = static_cast<u16>(city);
    b->station = static_cast<u16>(id);
    Station* s = GetStation(id);
    s->id = id;
    s->building = building;
    s->entranceX = x;
    s->entranceY = y;
    s->x = x;
    s->y = y - 1;  // the hall, where no track lies
    s->owner = owner;
    s->city = city;
    s->territory = territory;
    return id;
  }
  static i32 NetworkOf(i32 station) { return GetStation(station)->network; }
  static i32 CountOf(i32 station) { return GetNetworkStationCount(GetStation(station)); }
};

TEST_F(RailNetworkTest, StationsJoinedByTrackShareANetwork) {
  LayRow(5, 2, 12);
  const i32 a = AddStation(2, 5, 0);
  const i32 b = AddStation(12, 5, 0);
  const i32 c = AddStation(20, 12, 0);  // no track reaches it
  UpdateStationNetworks();
  EXPECT_EQ(NetworkOf(a), 1);
  EXPECT_EQ(NetworkOf(b), 1);
  EXPECT_EQ(NetworkOf(c), 2);
  EXPECT_EQ(CountOf(a), 2);
  EXPECT_EQ(CountOf(c), 1);
  EXPECT_EQ(gNextNetwork, 3);
  EXPECT_EQ(econfakes::firedTriggers, std::vector<i32>{4});

  // Track taken up between them splits the network on the next renumbering.
  SetCellTrack(GetMapCell(7, 5), 0, 0, 0);
  UpdateStationNetworks();
  EXPECT_EQ(NetworkOf(a), 1);
  EXPECT_EQ(NetworkOf(b), 2);
  EXPECT_EQ(NetworkOf(c), 3);
  EXPECT_EQ(CountOf(a), 1);
  EXPECT_EQ(econfakes::firedTriggers, (std::vector<i32>{4, 4}));
}

// Two lines end in the entrance cell of the middle station, which holds no
// track itself: each end station reaches it, neither reaches the other.
TEST_F(RailNetworkTest, OldRulesMoveALaterStationIntoAnEarlierNetwork) {
  LayRow(6, 4, 9);   // ends pointing into (10, 6)
  LayRow(6, 11, 16);
  SetCellTrack(GetMapCell(9, 6), W | E, 0, 0);
  SetCellTrack(GetMapCell(11, 6), W | E, 0, 0);
  const i32 first = AddStation(4, 6, 0);
  const i32 last = AddStation(16, 6, 0);
  const i32 middle = AddStation(10, 6, 0);
  const struct {
    i32 rules, middleNetwork, countOne, countTwo;
  } cases[] = {
      {9012, 1, 2, 1},
      {9005, 1, 2, 1},
      // 9004 and older: the middle station moves to network 2 and is counted
      // there too; network 1 keeps its count.
      {9004, 2, 2, 2},
      {9000, 2, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    econfakes::rulesVersion = c.rules;
    UpdateStationNetworks();
    EXPECT_EQ(NetworkOf(first), 1);
    EXPECT_EQ(NetworkOf(last), 2);
    EXPECT_EQ(NetworkOf(middle), c.middleNetwork);
    EXPECT_EQ(CountOf(first), c.countOne);
    EXPECT_EQ(CountOf(last), c.countTwo);
  }
}

TEST_F(RailNetworkTest, RemovedStationsTakeNoPartAbove9007) {
  LayRow(5, 2, 12);
  const i32 a = AddStation(2, 5, 0);
  const i32 gone = AddStation(12, 5, 0);
  const i32 b = AddStation(7, 5, 0);
  GetStation(gone)->removed = 1;
  econfakes::rulesVersion = 9012;
  UpdateStationNetworks();
  EXPECT_EQ(NetworkOf(gone), 0);
  EXPECT_EQ(NetworkOf(a), 1);
  EXPECT_EQ(NetworkOf(b), 1);
  EXPECT_EQ(CountOf(a), 2);
  EXPECT_EQ(GetStation(gone)->sharingCompanies, 0);
  EXPECT_EQ(gNextNetwork, 2);

  econfakes::rulesVersion = 9007;
  UpdateStationNetworks();
  EXPECT_EQ(NetworkOf(gone), 1);
  EXPECT_EQ(CountOf(a), 3);
  EXPECT_EQ(GetStation(gone)->sharingCompanies, 1);
}

TEST_F(RailNetworkTest, UsageCountsCountTheActiveCompaniesThatMayUseAStation) {
  const i32 owner = AddCompany();
  const i32 neighbour = AddCompany();
  const i32 dissolved = AddCompany();
  RemoveActiveCompany(dissolved);
  LayRow(5, 2, 12);
  const i32 shared = AddStation(2, 5, owner);
  const i32 own = AddStation(12, 5, owner);
  const i32 nobodys = AddStation(20, 12, 0);
  // The neighbour (and the dissolved company, which is not counted) may use the shared station.
  econfakes::canUse = [&](const Station* s, i32 company) {
    return s->owner == company || (s->id == shared && company != owner);
  };
  UpdateStationNetworks();
  EXPECT_EQ(GetStation(shared)->sharingCompanies, 2);
  EXPECT_EQ(GetStation(own)->sharingCompanies, 1);
  EXPECT_EQ(GetStation(nobodys)->sharingCompanies, 1);  // at least 1
  (void)neighbour;
}

TEST_F(RailNetworkTest, ACityRewardIsPaidOnceWhenItsNetworkReachesAnotherCity) {
  const i32 local = AddCompany();
  const i32 other = AddCompany();
  gLocalCompanyId = local;
  const i32 x = AddCity("Amberley", 0, 300000);
  const i32 y = AddCity("Brookton", 0, 100000);
  const i32 place = AddCity("Coldmoor", 1, 0);
  LayRow(5, 2, 12);
  AddStation(2, 5, local, x);
  AddStation(12, 5, other, y);
  UpdateStationNetworks();
  ASSERT_EQ(econfakes::incomes.size(), 2u);
  EXPECT_EQ(econfakes::incomes[0].company, local);
  EXPECT_EQ(econfakes::incomes[0].category, INCOME_OTHER);
  EXPECT_EQ(econfakes::incomes[0].amount, 300000.0);
  EXPECT_EQ(econfakes::incomes[1].company, other);
  EXPECT_EQ(econfakes::incomes[1].amount, 100000.0);
  EXPECT_EQ(GetCity(x)->stationReward, 0);
  EXPECT_EQ(GetCity(y)->stationReward, 0);
  // Only the local company hears of it.
  ASSERT_EQ(econfakes::notifications.size(), 1u);
  EXPECT_EQ(econfakes::notifications[0].text, "Amberley gets $300,000");
  EXPECT_EQ(econfakes::notifications[0].type, 0);
  EXPECT_EQ(econfakes::notifications[0].a, -1);

  // Paid once: a later renumbering pays nothing more; a new offer is paid again.
  UpdateStationNetworks();
  EXPECT_EQ(econfakes::incomes.size(), 2u);
  GetCity(x)->stationReward = 200000;
  UpdateStationNetworks();
  ASSERT_EQ(econfakes::incomes.size(), 3u);
  EXPECT_EQ(econfakes::incomes[2].amount, 200000.0);
  (void)place;
}

TEST_F(RailNetworkTest, ARewardWaitsForAStationOfAnotherRealCity) {
  const i32 local = AddCompany();
  gLocalCompanyId = local;
  const i32 x = AddCity("Amberley", 0, 300000);
  const i32 place = AddCity("Coldmoor", 1, 0);
  LayRow(5, 2, 12);
  LayRow(9, 2, 12);
  AddStation(2, 5, local, x);
  AddStation(12, 5, local, place);  // a place that is not a city
  AddStation(2, 9, local, x);
  AddStation(12, 9, local, x);      // the same city
  AddStation(20, 14, local, x);     // alone on its network
  AddStation(25, 14, local, 0);     // no city at all
  UpdateStationNetworks();
  EXPECT_TRUE(econfakes::incomes.empty());
  EXPECT_TRUE(econfakes::notifications.empty());
  EXPECT_EQ(GetCity(x)->stationReward, 300000);
}

TEST_F(RailNetworkTest, HomeNetworksAndTheirSizes) {
  LayRow(5, 2, 12);
  const i32 withHome = AddCompany();
  const i32 without = AddCompany();
  const i32 lostHome = AddCompany();
  AddStation(2, 5, withHome);
  AddStation(7, 5, withHome);
  const i32 home = AddStation(12, 5, withHome);
  const i32 lone = AddStation(20, 12, without);
  GetCompany(withHome)->homeStation = home;
  GetCompany(lostHome)->homeStation = 999;
  GetCompany(lostHome)->homeNetwork = 5;
  GetCompany(lostHome)->aiState2 = 5;
  UpdateStationNetworks();
  EXPECT_EQ(GetCompany(withHome)->homeNetwork, 1);
  EXPECT_EQ(GetCompany(withHome)->aiState2, 3);
  EXPECT_EQ(GetCompany(without)->homeNetwork, 0);
  EXPECT_EQ(GetCompany(without)->aiState2, 0);
  EXPECT_EQ(GetCompany(lostHome)->homeNetwork, 0);
  EXPECT_EQ(GetCompany(lostHome)->aiState2, 0);
  (void)lone;
}

TEST_F(RailNetworkTest, NothingWhileTheWorldIsDestroyedOrTheProgramEnds) {
  LayRow(5, 2, 12);
  const i32 a = AddStation(2, 5, 0);
  GetStation(a)->network = 9;
  gStationNetworkHold = 1;
  UpdateStationNetworks();
  EXPECT_EQ(NetworkOf(a), 9);
  gStationNetworkHold = 0;
  gInFatalExit = 1;
  UpdateStationNetworks();
  gInFatalExit = 0;
  EXPECT_EQ(NetworkOf(a), 9);
  EXPECT_TRUE(econfakes::firedTriggers.empty());
  UpdateStationNetworks();
  EXPECT_EQ(NetworkOf(a), 1);
}

TEST_F(RailNetworkTest, ThreeHundredUnconnectedStationsGiveThreeHundredNetworks) {
  std::vector<i32> stations;
  for (i32 i = 0; i < 300; ++i) stations.push_back(AddStation(1 + i % 30, 1 + i / 30, 0, 0, i % 32));
  UpdateStationNetworks();
  EXPECT_EQ(gNextNetwork, 301);
  for (i32 i = 0; i < 300; ++i) {
    ASSERT_EQ(NetworkOf(stations[i]), i + 1);
    ASSERT_EQ(CountOf(stations[i]), 1);
  }
  // Networks past 255 still count: station 299 is alone on network 300.
  EXPECT_EQ(AreConnectedByRail(299 % 32, 0, 299 % 32, 0, 0), 1);
  EXPECT_EQ(AreConnectedByRail(3, 0, 4, 0, 0), 0);
}

TEST_F(RailNetworkTest, ConnectionsBetweenTerritoriesAndCities) {
  const i32 red = AddCompany();
  const i32 blue = AddCompany();
  const i32 x = AddCity("Amberley", 0, 0);
  const i32 y = AddCity("Brookton", 0, 0);
  LayRow(5, 2, 12);
  AddStation(2, 5, red, x, 3);
  AddStation(12, 5, blue, y, 7);
  AddStation(20, 12, red, y, 9);
  UpdateStationNetworks();
  // A territory with itself: 1 when it has a station.
  EXPECT_EQ(AreConnectedByRail(3, 0, 3, 0, 0), 1);
  EXPECT_EQ(AreConnectedByRail(5, 0, 5, 0, 0), 0);
  // Territories 3 and 7 share network 1; 9 is on its own.
  EXPECT_EQ(AreConnectedByRail(3, 0, 7, 0, 0), 1);
  EXPECT_EQ(AreConnectedByRail(7, 0, 3, 0, 0), 1);
  EXPECT_EQ(AreConnectedByRail(3, 0, 9, 0, 0), 0);
  // The company filter counts only that company's stations.
  EXPECT_EQ(AreConnectedByRail(3, 0, 7, 0, red), 0);
  EXPECT_EQ(AreConnectedByRail(3, 0, 3, 0, red), 1);
  // City keys, alone or against a territory.
  EXPECT_EQ(AreConnectedByRail(x, 1, y, 1, 0), 1);
  EXPECT_EQ(AreConnectedByRail(x, 1, 7, 0, 0), 1);
  EXPECT_EQ(AreConnectedByRail(x, 1, 9, 0, 0), 0);
  EXPECT_EQ(AreConnectedByRail(y, 1, 9, 0, red), 1);
  // A removed station has no network and connects nothing.
  AddStation(25, 15, red, 0, 11);
  for (i32 territory : {12, 13}) GetStation(AddStation(28, 15 + territory - 12, red, 0, territory))->removed = 1;
  UpdateStationNetworks();
  EXPECT_EQ(AreConnectedByRail(12, 0, 12, 0, 0), 0);
  EXPECT_EQ(AreConnectedByRail(12, 0, 13, 0, 0), 0);
}

}  // namespace
