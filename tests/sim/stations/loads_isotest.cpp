// Waiting loads: the oldest load a car takes, loads put down at stations and
// loads going back to their building; the checker over random operations.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "station_fakes.h"
#include "world/building.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace sf = stationfakes;

namespace {

constexpr i32 kKind = 5;         // makes cargo 3 (row 0) and 7 (row 1)
constexpr i32 kCoal = 3, kGoods = 7;
// Minutes in a day, 24 * 60. Creation stamps, ages and gGameState.Minute all use this unit.
constexpr i32 kDay = 1440;

// Gives every test a fresh 30 x 30 world in which kind 5 makes exactly two cargoes. The row
// numbers are therefore known: a building's waiting[0] counts coal and waiting[1] counts goods.
class Loads : public ::testing::Test {
 protected:
  void SetUp() override {
    sf::MakeWorld(30, 30, 1900);
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
    // MakeWorld has just copied the source recipes into this table, so the entry is rewritten
    // after it; the other way round the copy would undo the change.
    KindRecipe& r = gProductionRecipes[0][kKind];
    memset(&r, 0, sizeof r);
    // The memset leaves 0 in each product, and 0 is a cargo index too, so the rows are marked
    // empty before two of them are filled.
    for (RecipeRow& row : r.rows) row.product = kRecipeNone;
    memset(r.slotCargo, kRecipeNone, sizeof r.slotCargo);
    r.rows[0].product = kCoal;
    r.rows[1].product = kGoods;
    // Day 1000 leaves room for loads made in the past: one aged 100 days is stamped day 900, not a
    // negative minute.
    gGameState.Minute = 1000 * kDay;
  }
  void TearDown() override { sf::DestroyWorld(); }
  // A station with its own building in reach, and an industry linked to it.
  i32 AddStation(i32 x) {
    // Kind 0 makes AddBuilding create the station as well; its number is read back from the
    // building.
    const i32 b = sf::AddBuilding(0, x, 20);
    const i32 s = GetBuilding(b)->station;
    sf::Link(b, s);
    return s;
  }
  // The stations must exist already, and the links must come before Produce, which counts a new
  // load at the stations its building is linked to at that moment.
  i32 AddIndustry(i32 x, std::initializer_list<i32> stations) {
    const i32 b = sf::AddBuilding(kKind, x, 10);
    for (i32 s : stations) sf::Link(b, s);
    return b;
  }
  // With true the checker also compares the stations' cargo counts; with false a wrong station
  // count passes, as TheCheckerFindsBrokenListsAndCounts shows.
  static void Check() {
    char why[200] = "";
    EXPECT_TRUE(CheckWaitingLoads(true, why, sizeof why)) << why;
  }
};

// Three coal loads compete at station a: minutes 50 and 60 on the mill's list, and another of
// minute 50 put down at the station. Cars 1, 2 and 3 must get the mill's 50, the station's 50 and
// then the 60, and car 4 gets 0 because nothing is left.
TEST_F(Loads, TheOldestInReachGoesAndATieGoesToTheBuilding) {
  const i32 a = AddStation(3), b = AddStation(12);
  const i32 mill = AddIndustry(5, {a});
  const i32 older = sf::Produce(mill, kCoal, 50);
  const i32 newer = sf::Produce(mill, kCoal, 60);
  const i32 atStation = sf::Produce(AddIndustry(14, {b}), kCoal, 50);
  // The station's load, picked at b and put down at a: as old as the building's.
  EXPECT_EQ(PickUpOldestLoad(GetStation(b), kCoal, 9), atStation);
  AddWaitingLoad(GetStation(a), atStation);
  Check();
  // The station's count covers loads waiting at buildings in reach as well as those put down at
  // it: 2 at the mill plus 1.
  EXPECT_EQ(GetStation(a)->waiting[kCoal], 3);
  EXPECT_EQ(PickUpOldestLoad(GetStation(a), kCoal, 1), older);
  EXPECT_EQ(PickUpOldestLoad(GetStation(a), kCoal, 2), atStation);
  EXPECT_EQ(PickUpOldestLoad(GetStation(a), kCoal, 3), newer);
  EXPECT_EQ(PickUpOldestLoad(GetStation(a), kCoal, 4), 0);
  EXPECT_EQ(GetCargoLoad(older)->car, 1);
  EXPECT_EQ(GetCargoLoad(older)->sourceStation, a);
  EXPECT_EQ(GetBuilding(mill)->waiting[0], 0);
  EXPECT_EQ(GetStation(a)->waiting[kCoal], 0);
  Check();
}

// The load is still on the mill's list and still counted at the station, so only the zero in the
// building's row can stop the pick-up. Check is not called, as list and count disagree on purpose.
TEST_F(Loads, ABuildingWhoseRowCountsNothingIsSkipped) {
  const i32 a = AddStation(3);
  const i32 mill = AddIndustry(5, {a});
  const i32 stale = sf::Produce(mill, kCoal, 50);
  GetBuilding(mill)->waiting[0] = 0;
  EXPECT_EQ(PickUpOldestLoad(GetStation(a), kCoal, 1), 0);
  EXPECT_EQ(GetCargoLoad(stale)->car, 0);
}

TEST_F(Loads, APutDownLoadKeepsItsFirstStationAndTakesTheNewMinute) {
  const i32 a = AddStation(3), b = AddStation(12);
  const i32 load = sf::Produce(AddIndustry(5, {a}), kGoods, 50);
  EXPECT_EQ(PickUpOldestLoad(GetStation(a), kGoods, 1), load);
  // Station b has no link to the industry, so this load is the sole reason goods are on offer
  // there. That is why the flag is SUPPLY_WAITING_ONLY and drops to 0 once the load is taken.
  AddWaitingLoad(GetStation(b), load);
  EXPECT_EQ(GetCargoLoad(load)->car, 0);
  EXPECT_EQ(GetStation(b)->supplyFlags[kGoods], SUPPLY_WAITING_ONLY);
  // Three days pass between the two pick-ups, so a pickedUp stamp left over from the first would
  // not match; created stays at 50 because age runs from production.
  gGameState.Minute += 3 * kDay;
  EXPECT_EQ(PickUpOldestLoad(GetStation(b), kGoods, 2), load);
  EXPECT_EQ(GetCargoLoad(load)->sourceStation, a);
  EXPECT_EQ(GetCargoLoad(load)->pickedUp, gGameState.Minute);
  EXPECT_EQ(GetCargoLoad(load)->created, 50);
  EXPECT_EQ(GetStation(b)->firstWaitingLoad, 0);
  EXPECT_EQ(GetStation(b)->supplyFlags[kGoods], 0);
  Check();
}

TEST_F(Loads, NothingIsPutDownAtARemovedStation) {
  const i32 a = AddStation(3), b = AddStation(12);
  const i32 load = sf::Produce(AddIndustry(5, {a}), kGoods, 50);
  PickUpOldestLoad(GetStation(a), kGoods, 6);
  GetStation(b)->removed = 1;
  // Comparing a copy of the whole record catches a write to a field that no single expectation
  // would name, including the car number 6, which must stay.
  const CargoLoad before = *GetCargoLoad(load);
  AddWaitingLoad(GetStation(b), load);
  EXPECT_EQ(memcmp(&before, GetCargoLoad(load), sizeof before), 0);
  EXPECT_EQ(GetStation(b)->firstWaitingLoad, 0);
}

TEST_F(Loads, AReturnedLoadWaitsAgainWhileYoungAndGoesOtherwise) {
  const i32 a = AddStation(3), other = AddStation(12);
  const i32 mill = AddIndustry(5, {a, other});
  const i32 halfLife = gCargoTypes[kCoal].lifeMinutes / 2;
  // Makes sure the 100-day cases fall below the half-life limit; with a shorter life they would be
  // dropped for their age and prove nothing about the row.
  ASSERT_GT(halfLife, 100 * kDay);
  struct Case {
    const char* name;
    i32 age;
    bool rowGone, kept;
  } cases[] = {
      {"100 days", 100 * kDay, false, true},
      {"one past half its life", halfLife + 1, false, false},
      {"its row vanished", 100 * kDay, true, false},
  };
  // The case with the vanished row has to stay last, since nothing puts the recipe back between
  // rounds and a later Produce would find no coal row.
  for (const Case& c : cases) {
    const i32 load = sf::Produce(mill, kCoal, gGameState.Minute - c.age);
    ASSERT_EQ(PickUpOldestLoad(GetStation(a), kCoal, 4), load);
    if (c.rowGone) gProductionRecipes[0][kKind].rows[0].product = kRecipeNone;
    ReturnLoadToSource(GetStation(a), load);
    const CargoLoad* l = GetCargoLoad(load);
    EXPECT_EQ(l != nullptr, c.kept) << c.name;
    EXPECT_EQ(GetBuilding(mill)->waiting[0], c.kept ? 1 : 0) << c.name;
    // A load that is kept is on offer again at the mill's other station too, not just at the one
    // its car left from.
    EXPECT_EQ(GetStation(other)->waiting[kCoal], c.kept ? 1 : 0) << c.name;
    if (l) {
      EXPECT_EQ(l->sourceStation + l->car + l->pickedUp, 0) << c.name;
      Check();
      // Picking the load up takes it off the mill's list and out of the counts. DeleteCargoLoad
      // does not lower the building's row count, so deleting it while it waits would spoil the
      // next case.
      PickUpOldestLoad(GetStation(a), kCoal, 4);
      DeleteCargoLoad(load);
    }
  }
}

TEST_F(Loads, ALoadWhoseRowVanishedIsTakenWithoutACount) {
  const i32 a = AddStation(3);
  const i32 mill = AddIndustry(5, {a});
  const i32 load = sf::Produce(mill, kCoal, 50);
  // The year moved the row: the load stays listed under the same row number.
  gProductionRecipes[0][kKind].rows[2].product = kCoal;
  gProductionRecipes[0][kKind].rows[0].product = 30;
  // Coal's row is now 2, and a pick-up skips a building whose row for the cargo counts nothing, so
  // the load is found only with a count here.
  GetBuilding(mill)->waiting[2] = 1;
  EXPECT_EQ(PickUpOldestLoad(GetStation(a), kCoal, 4), load);
  EXPECT_EQ(GetBuilding(mill)->waiting[0], 1) << "no count lowered at a row of another cargo";
}

// New loads go to the front, so the list runs third, second, first, and unlinking the middle one
// must join third to first. The loads have no source building and exist on the station's list
// alone.
TEST_F(Loads, UnlinkingALoadOffTheListOrNot) {
  const i32 a = AddStation(3);
  CargoLoad load{};
  load.cargo = kGoods;
  const i32 first = gCargoLoadPool->Add(&load), second = gCargoLoadPool->Add(&load), third = gCargoLoadPool->Add(&load);
  for (i32 id : {first, second, third}) AddWaitingLoad(GetStation(a), id);
  UnlinkWaitingLoad(GetStation(a), second);
  EXPECT_EQ(GetStation(a)->firstWaitingLoad, third);
  EXPECT_EQ(GetCargoLoad(third)->nextAtStation, first);
  EXPECT_EQ(GetCargoLoad(second)->waitingStation, 0);
  EXPECT_EQ(GetCargoLoad(second)->nextAtStation, 0);
  // Marks the load as waiting here although it is on no list. Unlinking must still clear the mark
  // and leave the other two chained as they were.
  GetCargoLoad(second)->waitingStation = static_cast<u16>(a);
  UnlinkWaitingLoad(GetStation(a), second);
  EXPECT_EQ(GetCargoLoad(second)->waitingStation, 0);
  EXPECT_EQ(GetStation(a)->firstWaitingLoad, third);
}

TEST_F(Loads, TheCheckerFindsBrokenListsAndCounts) {
  const i32 a = AddStation(3);
  const i32 mill = AddIndustry(5, {a});
  const i32 load = sf::Produce(mill, kCoal, 50);
  sf::Produce(mill, kCoal, 60);
  char why[200];
  EXPECT_TRUE(CheckWaitingLoads(true, why, sizeof why));
  // The list holds two loads, so a count of 5 is wrong even for the check that leaves the stations
  // out.
  GetBuilding(mill)->waiting[0] = 5;
  EXPECT_FALSE(CheckWaitingLoads(false, why, sizeof why));
  GetBuilding(mill)->waiting[0] = 2;
  GetStation(a)->waiting[kCoal] = 1;
  EXPECT_FALSE(CheckWaitingLoads(true, why, sizeof why));
  EXPECT_TRUE(CheckWaitingLoads(false, why, sizeof why));
  GetStation(a)->waiting[kCoal] = 2;
  // This is the older load and so the last on the list; pointing it back at the head makes the
  // walk endless unless the checker notices.
  GetCargoLoad(load)->nextOfBuilding = GetBuilding(mill)->firstLoad;  // a loop
  EXPECT_FALSE(CheckWaitingLoads(false, why, sizeof why));
  EXPECT_NE(std::string(why).find("list"), std::string::npos) << why;
  GetCargoLoad(load)->nextOfBuilding = 0;
}

// Produce, pick up, put down, return, delete, demolish and remove stations at
// random; the lists and counts hold after every step. Deleting a load put
// down at a station and demolishing leave the stations' counts to the next
// recount, which the test runs at once.
TEST_F(Loads, TheCheckerHoldsOverRandomOperations) {
  // The fixed seed gives the same sequence in every run, so the step number in a failure message
  // is enough to get back to it.
  std::mt19937 random(4711);
  auto pick = [&](i32 n) { return static_cast<i32>(random() % static_cast<u32>(n)); };
  // carried holds the numbers of the loads now in cars. A number must leave it when its load is
  // put down, returned or deleted, or a later step would use a load that is gone.
  std::vector<i32> stations, industries, carried;
  for (i32 k = 0; k < 4; ++k) stations.push_back(AddStation(2 + 7 * k));
  // A new industry in reach of some of the stations standing.
  i32 cell = 0;
  // The running cell number gives each industry its own place, 28 to a row: cell 30 lands on (2,
  // 6).
  auto addIndustry = [&] {
    const i32 b = sf::AddBuilding(kKind, cell % 28, 5 + cell / 28);
    ++cell;
    for (i32 s : stations)
      if (!GetStation(s)->removed && pick(2)) sf::Link(b, s);
    industries.push_back(b);
  };
  for (i32 k = 0; k < 6; ++k) addIndustry();
  // Starts at 1 because car 0 means that the load is in no car.
  i32 car = 1;
  for (i32 step = 0; step < 10000; ++step) {
    gGameState.Minute += pick(3 * kDay);
    const i32 cargo = pick(2) ? kCoal : kGoods;
    bool refresh = false;
    const i32 op = pick(20);
    // Of 20 values, 6 produce, 4 pick up, 4 put down, 2 return and 2 delete. Demolition comes up
    // once in 20 * 8 = 160 steps and station removal once in 20 * 10 = 200, so 10000 steps see
    // roughly 62 and 50 of them.
    switch (op) {
      case 0: case 1: case 2: case 3: case 4: case 5: {
        const i32 b = industries[static_cast<size_t>(pick(static_cast<i32>(industries.size())))];
        if (!GetBuilding(b)->removed) sf::Produce(b, cargo, gGameState.Minute);
        break;
      }
      case 6: case 7: case 8: case 9: {
        Station* s = GetStation(stations[static_cast<size_t>(pick(static_cast<i32>(stations.size())))]);
        if (s->removed || s->waiting[cargo] <= 0) break;
        if (const i32 load = PickUpOldestLoad(s, cargo, car++)) carried.push_back(load);
        break;
      }
      case 10: case 11: case 12: case 13: {
        if (carried.empty()) break;
        const size_t k = static_cast<size_t>(pick(static_cast<i32>(carried.size())));
        const i32 load = carried[k];
        Station* s = GetStation(stations[static_cast<size_t>(pick(static_cast<i32>(stations.size())))]);
        if (s->removed) break;
        AddWaitingLoad(s, load);
        carried.erase(carried.begin() + static_cast<long>(k));
        break;
      }
      case 14: case 15: {
        if (carried.empty()) break;
        const size_t k = static_cast<size_t>(pick(static_cast<i32>(carried.size())));
        const i32 load = carried[k];
        carried.erase(carried.begin() + static_cast<long>(k));
        ReturnLoadToSource(GetStation(GetCargoLoad(load)->sourceStation), load);
        // After a return the load may be deleted, waiting again or still in its car; only in the
        // last case does it belong back in carried.
        if (GetCargoLoad(load) && GetCargoLoad(load)->car) carried.push_back(load);
        break;
      }
      case 16: case 17: {
        // A delivery deletes a carried load; ageing a load waiting at its building.
        if (!carried.empty() && pick(2)) {
          const size_t k = static_cast<size_t>(pick(static_cast<i32>(carried.size())));
          DeleteCargoLoad(carried[k]);
          carried.erase(carried.begin() + static_cast<long>(k));
        } else if (gCargoLoadPool->GetCount() > 0) {
          const i32 id = gCargoLoadPool->GetNthUsedId(pick(gCargoLoadPool->GetCount()));
          const CargoLoad l = *GetCargoLoad(id);
          // Loads in cars are listed in carried, so deleting one here would leave its number
          // behind.
          if (l.car) break;
          // No source station means the load was never picked up and is still counted at its
          // building's row, which has to be lowered by hand before the delete. A load put down at
          // a station keeps its source station and is in no row count.
          if (l.sourceStation == 0 && l.sourceBuilding) {
            Building* b = GetBuilding(l.sourceBuilding);
            const i32 slot = GetRecipeSlot(b, l.cargo);
            b->waiting[slot] = static_cast<i16>(b->waiting[slot] - 1);
          }
          DeleteCargoLoad(id);
          refresh = true;
        }
        break;
      }
      case 18: {
        if (pick(8)) break;
        const i32 b = industries[static_cast<size_t>(pick(static_cast<i32>(industries.size())))];
        if (GetBuilding(b)->removed) break;
        DemolishBuilding(GetBuilding(b), 1);
        // One industry goes and one comes, so six are always standing.
        addIndustry();
        refresh = true;  // the stations recount at the next weekly pass
        break;
      }
      default: {
        if (pick(10)) break;
        const i32 s = stations[static_cast<size_t>(pick(static_cast<i32>(stations.size())))];
        if (GetStation(s)->removed) break;
        DemolishBuilding(GetBuilding(GetStation(s)->building), 1);
        stations.push_back(AddStation(2 + 7 * pick(4)));
        // The new station has no industry in reach yet; linking standing ones at random brings
        // their waiting loads into its count.
        for (i32 b : industries)
          if (!GetBuilding(b)->removed && pick(2)) sf::Link(b, stations.back());
        refresh = true;
        break;
      }
    }
    if (refresh)
      for (i32 s : stations) UpdateStationSupplyDemand(GetStation(s));
    char why[200] = "";
    ASSERT_TRUE(CheckWaitingLoads(true, why, sizeof why)) << "step " << step << " (operation " << op << "): " << why;
  }
  // Loads must be left at the end, so the run did not finish on empty lists.
  EXPECT_GT(gCargoLoadPool->GetCount(), 0);
}

}  // namespace
