// A train's work at its stop, on the real pools, schedules and rolling-stock
// tables, with recording fakes of the movement, the delivery price, the
// ledger and the loads at stations: what each load rule unloads, how long
// the stop takes, who is paid, what the report and the company's delivery
// record say, the consist change and the loading.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include "sim/availability.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "sim/train_loading.h"
#include "sim/train_schedule.h"
#include "train_world.h"
#include "world/building.h"
#include "world/territory.h"
#include "world/world_pools.h"

using trainfakes::calls;
using trainfakes::CallsStartingWith;

namespace {

using Calls = std::vector<std::string>;
constexpr i32 kCoal = 5;

class StopWork : public TrainWorld {
 protected:
  void SetUp() override {
    TrainWorld::SetUp();
    gGameState.DemandPricingOption = 0;
    other = AddTestCompany(true);
    a = AddTestStation(2, 2, company);
    b = AddTestStation(9, 9, company);
    c = AddTestStation(15, 15, company);
  }
  // A model-0 train of the company with cargo cars of the cargos, stopping at
  // the stations in turn; the first stop is current, with the load rule and
  // car list given.
  Train* MakeTrain(std::initializer_list<i32> cargos, std::initializer_list<i32> stations, i32 rule = 0,
                   std::initializer_list<i32> carList = {}) {
    const i32 id = BuyTrain(0, 0, company);
    Train* t = GetTrain(id);
    for (i32 cargo : cargos) AddTrainCar(t, FindCarTypeForCargo(cargo), -1, -1, -1);
    i32 k = 0;
    for (i32 s : stations) InsertStop(t, k++, nullptr, s, 0, 0, 0);
    TrainStop* stop = GetTrainStop(t, 0);
    stop->flags = static_cast<u8>(stop->flags | rule << STOP_LOAD_RULE_SHIFT);
    stop->carCount = 0;
    for (i32 cargo : carList) stop->carTypes[stop->carCount++] = static_cast<u8>(cargo);
    t->currentStop = 0;
    t->lastSpeedMinute = kNow;
    t->waitUntil = 0;
    calls.clear();
    return t;
  }
  // A load of the cargo in cargo car n, first picked up at `from`.
  static i32 Load(Train* t, i32 n, i32 cargo, i32 from, i32 revenue = 0, i32 building = 0) {
    TrainCar* car = GetNthCargoCar(t, n);
    CargoLoad load{};
    load.cargo = static_cast<i8>(cargo);
    load.sourceStation = static_cast<u16>(from);
    load.car = static_cast<u16>(car->id);
    const i32 id = gCargoLoadPool->Add(&load);
    car->load = id;
    stopfakes::prices[id] = {revenue, building};
    return id;
  }
  static void Demand(i32 station, i32 cargo) { GetStation(station)->demandFlags[cargo] = 1; }
  // Exactly n loads of coal waiting at the station, counted there.
  static void WaitingCoal(Station* s, i32 n) {
    s->waiting[kCoal] = 0;
    for (i32 k = 0; k < n; ++k) {
      CargoLoad load{};
      load.cargo = kCoal;
      AddWaitingLoad(s, gCargoLoadPool->Add(&load));
      ++s->waiting[kCoal];
    }
  }
  i32 other = 0, a = 0, b = 0, c = 0;
};

// ---- Load rules ------------------------------------------------------------

TEST_F(StopWork, LoadRulesDecideWhatComesOff) {
  enum Where { HERE, LATER, NOBODY };
  const struct {
    i32 rule;
    Where demanded;
    u8 keepLoads;  // ScenarioSettings byte 34543
    bool unload, transfer;
  } cases[] = {
      {0, HERE, 0, true, false},   {0, LATER, 0, false, false}, {0, NOBODY, 0, true, false},
      {0, NOBODY, 1, false, false}, {1, HERE, 0, true, false},  {1, LATER, 0, false, true},
      {1, NOBODY, 0, false, true}, {1, NOBODY, 1, false, true}, {2, HERE, 0, true, false},
      {2, LATER, 0, true, false},  {2, NOBODY, 1, true, false}, {3, HERE, 0, true, false},
      {3, LATER, 0, false, false}, {3, NOBODY, 0, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << k.rule << " demanded " << k.demanded << " keep " << int(k.keepLoads));
    for (i32 s : {a, b, c}) GetStation(s)->demandFlags[kCoal] = 0;
    gScenarioSettings.keepWaitingLoads = k.keepLoads;
    if (k.demanded == HERE) Demand(a, kCoal);
    if (k.demanded == LATER) Demand(b, kCoal);
    Train* t = MakeTrain({kCoal}, {a, b}, k.rule, {kCoal});
    Load(t, 1, kCoal, c);
    EXPECT_EQ(ShouldUnloadCar(t, 0), k.unload);
    EXPECT_EQ(IsTransferLoad(t, 1), k.transfer);
    DeleteTrain(t->id);
  }
}

TEST_F(StopWork, TheCarListKeepsAsManyLoadsAsItNames) {
  // Rule 3, two coal cars, the list naming coal once: the first stays, the
  // second comes off; a list without coal takes both off.
  Train* t = MakeTrain({kCoal, kCoal}, {a, b}, 3, {kCoal});
  Load(t, 1, kCoal, c);
  Load(t, 2, kCoal, c);
  EXPECT_FALSE(ShouldUnloadCar(t, 0));
  EXPECT_TRUE(ShouldUnloadCar(t, 1));
  GetTrainStop(t, 0)->carCount = 0;
  EXPECT_TRUE(ShouldUnloadCar(t, 0));
  // A later stop at the load's own source does not count as wanting it.
  Demand(c, kCoal);
  Train* u = MakeTrain({kCoal}, {a, c}, 0, {kCoal});
  Load(u, 1, kCoal, c);
  EXPECT_TRUE(ShouldUnloadCar(u, 0));
  // Waypoints and the no-cargo flag unload nothing.
  gScenarioSettings.byte34558 = 1;
  EXPECT_FALSE(ShouldUnloadCar(u, 0));
}

TEST_F(StopWork, TransferLoadsStayAtTheStation) {
  Demand(b, kCoal);
  Train* t = MakeTrain({kCoal}, {a, b}, 1, {kCoal});
  const i32 load = Load(t, 1, kCoal, c, 5000);
  FinishUnloading(t);
  EXPECT_EQ(static_cast<i32>(GetNthCargoCar(t, 1)->load), 0);
  EXPECT_EQ(GetCargoLoad(load)->waitingStation, a);
  EXPECT_EQ(GetCargoLoad(load)->car, 0);
  EXPECT_EQ(t->transferStation, a);
  EXPECT_EQ(t->transferMinute, kNow);
  EXPECT_TRUE(CallsStartingWith("ComputeDeliveryRevenue").empty());
  EXPECT_TRUE(stopfakes::income.empty());
}

// ---- Times -------------------------------------------------------------------

TEST_F(StopWork, UnloadingTakesTimeByDeliveriesAndImprovements) {
  Demand(a, kCoal);
  const struct {
    i32 loads, improvements;
    f32 modifier;
    i32 wait;
  } cases[] = {
      {2, 0, 1.0f, 8640},        // 2880 x 3
      {2, 1 << 3, 1.0f, 4320},   // TELEP halves
      {2, 1 << 4, 1.0f, 6480},   // TELEGR: three quarters
      {2, (1 << 3) | (1 << 4), 1.0f, 4320},  // TELEP wins
      {0, 0, 1.0f, 2880},        // a stop without deliveries
      {0, 0, 2.0f, 1440},        // the modifier divides
      {0, 0, 0.01f, 28800},      // at least 0.1
  };
  for (const auto& k : cases) {
    GetStation(a)->improvements = k.improvements;
    trainfakes::modifiers[41] = k.modifier;
    Train* t = MakeTrain({kCoal, kCoal}, {a, b});
    for (i32 n = 1; n <= k.loads; ++n) Load(t, n, kCoal, c, 100);
    FinishUnloading(t);
    EXPECT_EQ(t->waitUntil - kNow, k.wait) << k.loads << " " << k.improvements << " " << k.modifier;
    EXPECT_EQ(t->moveState, 2);
    EXPECT_EQ(t->halted, 1);
    DeleteTrain(t->id);
  }
}

TEST_F(StopWork, LoadingAddsTimePerLoadTaken) {
  Station* s = GetStation(a);
  const struct {
    i32 waiting, improvements;
    i32 waitBefore, added;
  } cases[] = {
      {0, 0, 0, 0},
      {1, 0, 0, 2880},
      {2, 0, 0, 5760},
      {2, 1 << 3, 0, 2880},
      {2, 0, kNow + 100, 5760 + 100},  // on top of a wait already set
  };
  for (const auto& k : cases) {
    s->improvements = k.improvements;
    Train* t = MakeTrain({kCoal, kCoal}, {a, b});
    for (i32 n = 0; n < k.waiting; ++n) {
      CargoLoad load{};
      load.cargo = kCoal;
      AddWaitingLoad(s, gCargoLoadPool->Add(&load));
      ++s->waiting[kCoal];
    }
    t->waitUntil = k.waitBefore;
    stopfakes::stationAtHead = a;
    t->revenueEstimateMinute = 5;
    LoadAtStation(t);
    EXPECT_EQ((t->waitUntil ? t->waitUntil : kNow) - kNow, k.added) << k.waiting << " " << k.improvements;
    EXPECT_EQ(CountLoadedCars(t), k.waiting);
    EXPECT_EQ(t->revenueEstimateMinute, 0);
    if (k.waiting) {
      EXPECT_EQ(t->moveState, 3);
    }
    DeleteTrain(t->id);
  }
  // The head standing elsewhere loads nothing.
  CargoLoad load{};
  load.cargo = kCoal;
  AddWaitingLoad(s, gCargoLoadPool->Add(&load));
  s->waiting[kCoal] = 1;
  Train* t = MakeTrain({kCoal}, {a, b});
  stopfakes::stationAtHead = b;
  LoadAtStation(t);
  EXPECT_EQ(CountLoadedCars(t), 0);
}

// A halted train's speed is worked out from the train as it stood before its
// stop work: loading tells its watch once, before the first car takes a load
// or the total weight changes, and not at all when nothing changes.
TEST_F(StopWork, LoadingTellsItsWatchOnceBeforeTheFirstChangeOfACarOrTheWeight) {
  Station* s = GetStation(a);
  const struct {
    const char* name;
    i32 waiting;
    i32 staleBy;  // the total weight off by this before loading
    i32 head;     // the station the head stands at
    bool told;
  } cases[] = {
      {"nothing waiting", 0, 0, 0, false},
      {"one load waiting", 1, 0, 0, true},
      {"two loads waiting", 2, 0, 0, true},
      {"nothing waiting, the weight stale", 0, 7, 0, true},
      {"the head elsewhere", 1, 0, 1, false},
  };
  struct Seen {
    const Train* train = nullptr;
    i32 told = 0, loaded = -1, weight = 0;
  };
  for (const auto& k : cases) {
    Train* t = MakeTrain({kCoal, kCoal}, {a, b});
    WaitingCoal(s, k.waiting);
    stopfakes::stationAtHead = k.head ? b : a;
    RecomputeTrainWeight(t);
    const i32 weight = t->totalWeight + k.staleBy;
    t->totalWeight = weight;
    Seen seen;
    seen.train = t;
    CarChangeWatch watch{[](void* context) {
                           Seen* seen = static_cast<Seen*>(context);
                           ++seen->told;
                           seen->loaded = CountLoadedCars(seen->train);
                           seen->weight = seen->train->totalWeight;
                         },
                         &seen};
    LoadAtStation(t, &watch);
    EXPECT_EQ(seen.told, k.told ? 1 : 0) << k.name;
    if (k.told) {
      EXPECT_EQ(seen.loaded, 0) << k.name;
      EXPECT_EQ(seen.weight, weight) << k.name;
    }
    EXPECT_EQ(CountLoadedCars(t), k.head ? 0 : k.waiting) << k.name;
    DeleteTrain(t->id);
  }
}

TEST_F(StopWork, LoadingFillsTheCargoCarsInOrderPastDiningCarsAndCabooses) {
  // The car types of the two special cars, found in the table.
  i32 dining = 0, caboose = 0;
  for (i32 type = 1; type < kCarTypeCount; ++type) {
    if (!dining && gCarTypes[type].cargo == CARGO_DINING) dining = type;
    if (!caboose && gCarTypes[type].cargo == CARGO_CABOOSE) caboose = type;
  }
  ASSERT_GT(dining, 0);
  ASSERT_GT(caboose, 0);
  const i32 coal = FindCarTypeForCargo(kCoal);
  Station* s = GetStation(a);
  const struct {
    const char* name;
    std::vector<i32> types;  // added behind the engine's own cars
    i32 waiting;
    std::vector<bool> loaded;  // of each car added
  } cases[] = {
      {"a dining car between", {coal, dining, coal}, 2, {true, false, true}},
      {"a caboose first, one load for two cars", {caboose, coal, coal}, 1, {false, true, false}},
      {"both special cars, more loads than cars", {dining, coal, caboose, coal}, 5, {false, true, false, true}},
      {"special cars alone", {dining, caboose}, 2, {false, false}},
  };
  for (const auto& k : cases) {
    WaitingCoal(s, k.waiting);
    Train* t = MakeTrain({}, {a, b});
    std::vector<i32> added;
    for (i32 type : k.types) added.push_back(AddTrainCar(t, type, -1, -1, -1));
    stopfakes::stationAtHead = a;
    LoadAtStation(t);
    std::vector<bool> loaded;
    for (i32 id : added) loaded.push_back(GetTrainCar(id)->load != 0);
    EXPECT_EQ(loaded, k.loaded) << k.name;
    i32 taken = 0;
    for (bool l : k.loaded) taken += l;
    EXPECT_EQ(t->waitUntil ? t->waitUntil - kNow : 0, 2880 * taken) << k.name;
    DeleteTrain(t->id);
  }
  s->waiting[kCoal] = 0;
}

TEST_F(StopWork, LoadsCrossingIntoAnotherRegionOrAPortHoldTheTrain) {
  // Territories 1 and 2 in region 5, territory 3 in region 6.
  for (i32 k = 1; k <= 3; ++k) {
    const i32 id = gTerritoryPool->Add(nullptr);
    GetTerritory(id)->parentId = static_cast<u8>(k == 3 ? 6 : 5);
  }
  GetStation(a)->territory = 1;
  auto building = [](i32 territory, i32 kind) {
    const i32 id = gBuildingPool->Add(nullptr);
    GetBuilding(id)->id = static_cast<u16>(id);
    GetBuilding(id)->territory = static_cast<u8>(territory);
    GetBuilding(id)->kind = static_cast<u8>(kind);
    return id;
  };
  const i32 port = building(1, 28);
  const struct {
    const char* name;
    i32 sourceTerritory, taker, improvements;
    u8 noDelay;
    i32 loads, wait;  // wait 0: unloading ran at once
  } cases[] = {
      {"within one region", 2, 0, 0, 0, 1, 0},
      {"from another region", 3, 0, 0, 0, 1, 11520},
      {"with customs", 3, 0, 1 << 9, 0, 1, 5760},
      {"two such loads", 3, 0, 0, 0, 2, 23040},
      {"the scenario's flag", 3, 0, 0, 1, 1, 0},
      {"into a port", 2, port, 0, 0, 1, 11520},
      {"into a port under the flag", 2, port, 0, 1, 1, 11520},
  };
  Demand(a, kCoal);
  for (const auto& k : cases) {
    GetStation(a)->improvements = k.improvements;
    gScenarioSettings.noCrossingDelay = k.noDelay;
    Train* t = MakeTrain({kCoal, kCoal}, {a, b});
    for (i32 n = 1; n <= k.loads; ++n) {
      const i32 load = Load(t, n, kCoal, c, 100, k.taker);
      GetCargoLoad(load)->sourceBuilding = static_cast<u16>(building(k.sourceTerritory, 3));
    }
    ArriveAtStop(t);
    EXPECT_EQ(GetStation(a)->visited, 1) << k.name;
    if (k.wait) {
      EXPECT_EQ(t->moveState, 9) << k.name;
      EXPECT_EQ(t->waitUntil - kNow, k.wait) << k.name;
      EXPECT_EQ(CountLoadedCars(t), k.loads) << k.name;  // priced, not yet delivered
    } else {
      EXPECT_EQ(t->moveState, 2) << k.name;
      EXPECT_EQ(CountLoadedCars(t), 0) << k.name;
    }
    DeleteTrain(t->id);
  }
}

// ---- Revenue, fees and the report ----------------------------------------------

TEST_F(StopWork, DeliveriesPayBothStationsAndTheTrackOwners) {
  // Two passenger loads and one coal load delivered at a (the train's
  // company's station) after a leg from b (another company's station): 30
  // cells, 15 on own track and 15 on the other company's, in 144000 minutes.
  GetStation(b)->owner = other;
  Demand(a, 0);
  Demand(a, kCoal);
  Train* t = MakeTrain({0, 0, kCoal}, {a, b});
  Load(t, 1, 0, b, 30000);
  Load(t, 2, 0, b, 30000);
  Load(t, 3, kCoal, b, 20000);
  t->lastStation = static_cast<u16>(b);
  t->cellsSinceStop = 30;
  t->ownTrackCells = 15;
  t->foreignCount = 1;
  t->foreignCompany[0] = static_cast<u16>(other);
  t->foreignCells[0] = 15;
  t->departureMinute = kNow - 144000;
  t->legCosts = -700;
  FinishUnloading(t);

  // Fees 3 x 2000 to each owner; only the other company's are deducted.
  // net = 80000 - 6000 = 74000; its track earns 74000 x 15 / 30.
  // The own half of 74000, split 60000 : 0 : 20000 of 80000, as passengers
  // (category 0), mail and freight (both category 1).
  const std::vector<std::tuple<i32, i32, f64>> expected = {
      {other, 2, 6000}, {company, 2, 6000}, {other, 4, 37000}, {company, 0, 27750}, {company, 1, 0}, {company, 1, 9250}};
  ASSERT_EQ(stopfakes::income.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(stopfakes::income[k].company, std::get<0>(expected[k]));
    EXPECT_EQ(stopfakes::income[k].category, std::get<1>(expected[k]));
    EXPECT_EQ(stopfakes::income[k].amount, std::get<2>(expected[k]));
  }
  EXPECT_EQ(t->statsThisYear[0], 37000);
  ASSERT_EQ(stopfakes::reports.size(), 1u);
  const TripReport& r = stopfakes::reports[0];
  EXPECT_EQ(r.revenue, 80000);
  EXPECT_EQ(r.fees, 6000);
  EXPECT_EQ(r.legCosts, 700);
  EXPECT_EQ(t->legCosts, 0);
  EXPECT_EQ(r.ownTrackShare, 0.5f);
  EXPECT_EQ(r.averageSpeed, 29);  // 30 x 140000 / 144000 + 0.5
  EXPECT_EQ(r.lineCount, 3);
  EXPECT_EQ(r.cargo[2], kCoal);
  EXPECT_EQ(r.lineRevenue[2], 20000);
  EXPECT_EQ(r.trainId, t->id);
  EXPECT_EQ(r.previousStation, b);
  EXPECT_EQ(r.destinationStation, a);
  EXPECT_STREQ(r.previousName, GetStation(b)->name);
  EXPECT_EQ(CallsStartingWith("RecordCompanyDelivery"),
            Calls{"RecordCompanyDelivery(" + std::to_string(company) + ",3,900,29,0,0)"});
  EXPECT_EQ(t->lastStation, a);
  EXPECT_EQ(CountLoadedCars(t), 0);
}

TEST_F(StopWork, AnotherCompanysTrainKeepsItsSpeedRecordInsteadOfAReport) {
  gLocalCompanyId = other;
  GetCompany(company)->speedRecord = 15;
  Train* t = MakeTrain({kCoal}, {a, b});
  t->cellsSinceStop = 0;
  t->departureMinute = kNow;  // no time has passed
  FinishUnloading(t);
  EXPECT_TRUE(stopfakes::reports.empty());
  EXPECT_EQ(GetCompany(company)->speedRecord, 30);
  EXPECT_EQ(t->cellsSinceStop, 1);
  EXPECT_TRUE(stopfakes::income.empty());  // no revenue, nothing booked
}

TEST_F(StopWork, AWaypointOnlyStops) {
  Train* t = MakeTrain({kCoal}, {a, b});
  GetTrainStop(t, 0)->flags |= STOP_FLAG_WAYPOINT;
  Load(t, 1, kCoal, c, 100);
  Demand(a, kCoal);
  ArriveAtStop(t);
  EXPECT_EQ(t->moveState, 2);
  EXPECT_EQ(t->waitUntil, kNow);
  EXPECT_EQ(CountLoadedCars(t), 1);
  EXPECT_EQ(GetStation(a)->visited, 0);
  EXPECT_EQ(EstimateTrainLoadRevenue(t, 1), 0);
}

TEST_F(StopWork, TheEstimateIsCachedUntilInvalidatedOrStale) {
  Demand(a, kCoal);
  Train* t = MakeTrain({kCoal, kCoal}, {a, b});
  const i32 first = Load(t, 1, kCoal, c, 700);
  Load(t, 2, kCoal, c, 300);
  EXPECT_EQ(EstimateTrainLoadRevenue(t, 0), 1000);
  stopfakes::prices[first].revenue = 900;
  EXPECT_EQ(EstimateTrainLoadRevenue(t, 1), 1000);  // fresh
  gGameState.Minute = kNow + 28801;
  EXPECT_EQ(EstimateTrainLoadRevenue(t, 0), 1000);  // old, but no refresh asked
  EXPECT_EQ(EstimateTrainLoadRevenue(t, 1), 1200);
  t->revenueEstimateMinute = 0;
  stopfakes::prices[first].revenue = 0;
  EXPECT_EQ(EstimateTrainLoadRevenue(t, 0), 300);
  EXPECT_EQ(CountLoadedCars(t), 2);  // prices only
}

// ---- The consist change and departure ------------------------------------------

TEST_F(StopWork, TheConsistFollowsTheStopsCarList) {
  // Cars passengers, passengers, coal; the list wants passengers, mail: the
  // second car on is made anew, the coal car goes, the passenger load of the
  // second car has no passenger car left to take it and is deleted.
  Train* t = MakeTrain({0, 0, kCoal}, {a, b}, 0, {0, 1});
  const i32 kept = Load(t, 1, 0, c);
  const i32 lost = Load(t, 2, 0, c);
  const i32 coal = Load(t, 3, kCoal, c);
  t->waitUntil = 0;
  RebuildConsist(t);
  ASSERT_EQ(CountCargoCars(t, 1), 2);
  EXPECT_EQ(GetNthCargoCar(t, 1)->load, kept);
  EXPECT_EQ(gCarTypes[GetNthCargoCar(t, 2)->carType].cargo, 1);
  EXPECT_EQ(GetNthCargoCar(t, 2)->load, 0);
  EXPECT_EQ(GetCargoLoad(lost), nullptr);
  EXPECT_EQ(GetCargoLoad(coal), nullptr);
  EXPECT_EQ(t->moveState, 6);
  EXPECT_EQ(t->waitUntil, kNow);
  EXPECT_EQ(CallsStartingWith("UpdateClaims"), Calls{"UpdateClaims(" + std::to_string(t->id) + ")"});

  // A kept load moves with the cars made anew: the list (mail, passengers)
  // remakes both cars, and the passenger load rides in the new second car.
  GetTrainStop(t, 0)->carTypes[0] = 1;
  GetTrainStop(t, 0)->carTypes[1] = 0;
  RebuildConsist(t);
  EXPECT_EQ(GetNthCargoCar(t, 2)->load, kept);
  EXPECT_EQ(GetCargoLoad(kept)->car, GetNthCargoCar(t, 2)->id);

  // A matching consist changes nothing and loads at once.
  stopfakes::stationAtHead = a;
  calls.clear();
  t->waitUntil = 0;
  RebuildConsist(t);
  EXPECT_EQ(t->waitUntil, 0);
  EXPECT_EQ(CountCargoCars(t, 1), 2);
}

TEST_F(StopWork, DiningCarsAndCaboosesSetTheirFlags) {
  Train* t = MakeTrain({0}, {a, b}, 0, {0, 44, 45});
  RebuildConsist(t);
  EXPECT_EQ(t->flags & 3, 3);
  GetTrainStop(t, 0)->carCount = 1;
  RebuildConsist(t);
  EXPECT_EQ(t->flags & 3, 0);
}

TEST_F(StopWork, DepartureStartsTheLegAndAtTheSecondStopTheCircuit) {
  Train* t = MakeTrain({0}, {a, b});
  t->circuitStartMinute = 5;
  Depart(t);
  EXPECT_EQ(t->circuitStartMinute, 5);
  EXPECT_EQ(t->departureMinute, kNow);
  EXPECT_EQ(t->newLeg, 1);
  t->currentStop = 1;
  Depart(t);
  EXPECT_EQ(t->circuitStartMinute, kNow);
}

}  // namespace
