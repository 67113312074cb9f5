// Trains and schedules on the real pools and tables, with recording fakes of
// the ledger, movement, images and screens: purchase and price, consists and
// weights, engine replacement, car removal with loads, deletion, names, and
// the schedule operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/fatal_exit.h"
#include "gui/window_manager.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "sim/train_stops.h"
#include "test_records.h"
#include "trains_fakes.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_fakes.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

using trainfakes::calls;
using trainfakes::CallsStartingWith;

namespace {

using Calls = std::vector<std::string>;

// Gives each test a fresh 24 by 24 world with two companies, of which the first is the local one.
// Trains are made through the real BuyTrain and AddTrainCar; what these report to the ledger,
// screens and movement code lands in the shared call log, which tests clear just before the step
// they examine.
class Trains : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    MakeTestWorld(24, 24);
    trainfakes::Reset();
    // Tests switch single rules on in these global settings; clearing the whole record keeps such
    // a switch from reaching the next test.
    memset(static_cast<void*>(&gScenarioSettings), 0, sizeof gScenarioSettings);
    gGameState.Date.year = 1850;
    // The purchase test reads this minute and the year above back from the new train, so changing
    // them means changing its expected values.
    gGameState.Minute = 5000;
    company = AddCompany();
    other = AddCompany();
    gLocalCompanyId = company;
  }
  void TearDown() override {
    while (gTrainPool->GetCount() > 0) DeleteTrain(gTrainPool->GetNthId(0));
    // The trains go first, while the pools still exist: DeleteTrain needs them to free the cars,
    // stops and path.
    DestroyTestWorld();
    gLocalCompanyId = 0;
  }
  static i32 AddCompany() { return AddTestCompany(); }
  static i32 AddStation(i32 x, i32 y, i32 owner = 0) { return AddTestStation(x, y, owner); }
  // A bought train of the model with cargo cars of the car types behind it.
  i32 Bought(i32 model, std::initializer_list<i32> cars = {}) {
    // BuyTrain refuses when there are fewer than two stations. A test that needs particular
    // stations first in the pool must add at least two before calling this, otherwise these two
    // are added as well.
    if (gStationPool->GetCount() < 2) {
      AddStation(2, 2);
      AddStation(9, 9);
    }
    const i32 id = BuyTrain(model, 0, company);
    for (i32 type : cars) AddTrainCar(GetTrain(id), type, -1, -1, -1);
    // Drops what the purchase itself logged. Tests of the purchase entries therefore call BuyTrain
    // directly.
    calls.clear();
    return id;
  }
  // Lists the types from the head of the train to its rear, engine and tender included.
  static std::vector<i32> CarTypes(i32 train) {
    std::vector<i32> types;
    for (i32 id : GetTrainCarIds(GetTrain(train))) types.push_back(GetTrainCar(id)->carType);
    return types;
  }
  // Links load and car in both directions, as the removal and replacement tests follow either
  // link. The train's weight is not updated; a test that reads it calls RecomputeTrainWeight
  // afterwards.
  static i32 AddLoad(i32 car, i32 cargo, i32 sourceStation) {
    CargoLoad load{};
    load.cargo = static_cast<i8>(cargo);
    load.sourceStation = static_cast<u16>(sourceStation);
    load.car = static_cast<u16>(car);
    const i32 id = gCargoLoadPool->Add(&load);
    GetTrainCar(car)->load = id;
    return id;
  }
  // All other fields are zero, so the caller has to fill in the car count and the car types.
  static TrainStop StationStop(i32 station) {
    TrainStop stop{};
    stop.station = static_cast<u16>(station);
    return stop;
  }
  i32 company = 0, other = 0;
};

// ---- Purchase -------------------------------------------------------------

TEST_F(Trains, ModelsMakeTheirConsistsAtTheirPrices) {
  const struct {
    i32 model;
    f32 modifier;
    std::vector<i32> cars;
    // The modifier scales the price and not the weight: 16000 * 1.5 = 24000, while the weight
    // stays 60.
    i32 weight, price;
  } cases[] = {
      {3, 1.0f, {6}, 30, 850000},      // electric, no tender: one car
      {0, 1.0f, {0, 1}, 60, 16000},    // engine, then tender
      {0, 1.5f, {0, 1}, 60, 24000},    // the company's train modifier
  };
  for (const auto& c : cases) {
    trainfakes::modifiers[26] = c.modifier;
    // This first purchase makes sure there are enough stations; the second one below is made with
    // a clean log, so its ledger entry stands alone.
    const i32 id = Bought(c.model);
    calls.clear();
    const i32 again = BuyTrain(c.model, 0, company);
    ASSERT_GT(again, 0);
    const Train* t = GetTrain(again);
    EXPECT_EQ(CarTypes(again), c.cars) << c.model;
    EXPECT_EQ(static_cast<i32>(t->totalWeight), c.weight);
    // The model's engineWeight covers the tender too: the 60 of model 0 is shared by two cars of
    // 30 each.
    EXPECT_EQ(gEngineModels[c.model].engineWeight, c.weight);
    EXPECT_EQ(t->cargoWeight, 0);
    EXPECT_EQ(t->price, c.price);
    // Comparing the whole list also proves that the price is posted just once.
    EXPECT_EQ(CallsStartingWith("Ledger"), Calls{"Ledger(" + std::to_string(company) + ",4," + std::to_string(c.price) + ")"});
    EXPECT_EQ(GetTrainEngineModel(t), c.model);
    EXPECT_EQ(GetTrain(id)->company, company);
    DeleteTrain(id);
    DeleteTrain(again);
  }
}

TEST_F(Trains, ABoughtTrainStandsHaltedOffTheMapWithNoStops) {
  const i32 id = Bought(0);
  const Train* t = GetTrain(id);
  EXPECT_EQ(t->id, id);
  EXPECT_EQ(t->halted, 1);
  EXPECT_EQ(t->moveState, 3);
  // -1 marks no current stop, since 0 is a valid index; the claim ends below use -1 for nothing
  // claimed in the same way.
  EXPECT_EQ(t->currentStop, -1);
  EXPECT_EQ(t->stopCount, 0);
  EXPECT_EQ(t->claimFront, -1);
  EXPECT_EQ(t->claimRear, -1);
  EXPECT_EQ(t->assembling, 0);
  EXPECT_EQ(t->runMode, 2);
  EXPECT_EQ(t->yearBought, 1850);
  EXPECT_EQ(t->engineYear, 1850);
  EXPECT_EQ(t->lastSpeedMinute, 5000);
  EXPECT_EQ(t->speedSetting, 85.0f);
  EXPECT_EQ(t->circuitYears, 2.0f);
  EXPECT_EQ(t->waterSupply, 100.0f);
  EXPECT_EQ(t->territory, 1);
  EXPECT_EQ(GetCompany(company)->trainCount, 1);
  EXPECT_TRUE(IsTrainAtStation(t));  // halted in state 3
  const TrainCar* engine = GetTrainHead(t);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->atPlatform, 0);
  EXPECT_EQ(engine->prevCellX, -1);
  EXPECT_EQ(engine->leftCellY, -1);
  const TrainCar* tender = GetTrainCar(engine->nextCar);
  ASSERT_NE(tender, nullptr);
  // The chain must be linked both ways, as later walks go from the last car forward through
  // prevCar.
  EXPECT_EQ(tender->prevCar, engine->id);
  EXPECT_EQ(tender->serial, engine->serial + 1);
}

TEST_F(Trains, FewerThanTwoStationsMakeNothingAndOnlyTheBuyerSeesTheBox) {
  // One station, one short of what a purchase needs.
  AddStation(2, 2);
  for (i32 buyer : {company, other}) {
    calls.clear();
    EXPECT_EQ(BuyTrain(0, 0, buyer), -1);
    EXPECT_EQ(gTrainPool->GetCount(), 0);
    EXPECT_EQ(gTrainCarPool->GetCount(), 0);
    EXPECT_TRUE(CallsStartingWith("Ledger").empty());
    // Both buyers are refused alike, but the box depends on the buyer being the local company.
    EXPECT_EQ(CallsStartingWith("MessageBox").size(), buyer == company ? 1u : 0u);
  }
  // The last buyer in the loop was the other company, so its refusal leaves no entry of any kind.
  EXPECT_EQ(calls, Calls{});
  EXPECT_EQ(BuyTrain(66, 0, company), -1);  // no such model
}

TEST_F(Trains, OnlyTheLocalCompanysTrainJoinsTheMainList) {
  const i32 mine = Bought(0);
  (void)mine;
  calls.clear();
  const i32 theirs = BuyTrain(0, 0, other);
  EXPECT_TRUE(CallsStartingWith("AddMainListTrainRow").empty());
  const i32 second = BuyTrain(0, 0, company);
  // The row is 2 although three trains exist by now: rows count the local company's trains, and
  // the one bought in between belongs to the other company.
  EXPECT_EQ(CallsStartingWith("AddMainListTrainRow"), Calls{"AddMainListTrainRow(" + std::to_string(second) + ",2)"});
  EXPECT_EQ(GetCompany(other)->trainCount, 1);
  EXPECT_NE(theirs, second);
}

// ---- Consists ---------------------------------------------------------------

TEST_F(Trains, CargoCarsCountWithAndWithoutDiningCarsAndCabooses) {
  // Passenger car 121, dining car 88, coal 98, caboose 138.
  const i32 id = Bought(0, {121, 88, 98, 138});
  const Train* t = GetTrain(id);
  EXPECT_EQ(CountTrainCars(t), 6);
  // With 0 the dining car and the caboose are left out, which leaves the passenger and coal cars;
  // with 1 all four cars behind the tender count.
  EXPECT_EQ(CountCargoCars(t, 0), 2);
  EXPECT_EQ(CountCargoCars(t, 1), 4);
  // Counting starts at 1 behind the tender and includes dining cars and cabooses, so the second is
  // the dining car and the fourth the caboose.
  EXPECT_EQ(GetNthCargoCar(t, 2)->carType, 88);
  EXPECT_EQ(GetNthCargoCar(t, 4)->carType, 138);
  EXPECT_EQ(GetNthCargoCar(t, 5), nullptr);
  EXPECT_EQ(GetNthCargoCar(t, 1)->atPlatform, 1);
  EXPECT_EQ(CountLoadedCars(t), 0);

  AddLoad(GetNthCargoCar(t, 3)->id, 18, 0);
  // Attaching a load does not change the stored weights; they stay stale until this call.
  RecomputeTrainWeight(GetTrain(id));
  EXPECT_EQ(CountLoadedCars(t), 1);
  // Loaded coal weighs 65, the rest empty: 5 + 10 + 20 (+ 30 + 30 engine and tender).
  EXPECT_EQ(t->cargoWeight, 5 + 10 + 65 + 20);
  EXPECT_EQ(t->totalWeight, 60 + 5 + 10 + 65 + 20);
  gScenarioSettings.byte34558 = 1;  // cargo not modelled: every car loaded
  RecomputeTrainWeight(GetTrain(id));
  // The passenger car goes from 5 to 10 and the dining car from 10 to 15. The coal car was loaded
  // already and the caboose weighs 20 either way.
  EXPECT_EQ(t->cargoWeight, 10 + 15 + 65 + 20);
}

TEST_F(Trains, CarWalksEndAtAMissingCarAndAfterThePoolsSize) {
  const i32 id = Bought(0, {121, 121});
  Train* t = GetTrain(id);
  const TrainCarIds ids = GetTrainCarIds(t);
  ASSERT_EQ(ids.size(), 4u);
  // The tender now points back to the engine, so the walk never meets an end of chain. It must
  // give up by count, after as many steps as the pool has room for cars.
  GetTrainCar(ids[1])->nextCar = static_cast<i16>(ids[0]);  // a loop
  EXPECT_EQ(static_cast<u32>(CountTrainCars(t)), gTrainCarPool->GetCapacity());
  GetTrainCar(ids[1])->nextCar = 999;  // an id not in the pool
  // Engine and tender are counted, then the lookup of 999 fails and ends the walk; the two cars
  // behind are no longer reached.
  EXPECT_EQ(CountTrainCars(t), 2);
}

// Handing back takes two things together: the train stands at a station, and that station is the
// load's source. Each of the last two cases breaks one of them.
TEST_F(Trains, RemovingALoadedCarHandsTheLoadBackOnlyAtItsSource) {
  const struct {
    const char* name;
    u8 halted, moveState;
    bool fromHere;
    bool handedBack;
  } cases[] = {
      {"standing at the source", 1, 2, true, true},
      {"standing elsewhere", 1, 2, false, false},
      {"running past the source", 0, 0, true, false},
  };
  for (const auto& c : cases) {
    const i32 id = Bought(0, {121});
    Train* t = GetTrain(id);
    const i32 here = GetStationByIndex(0)->id, there = GetStationByIndex(1)->id;
    // A running train also keeps a lastStation, so this field alone does not say that the train is
    // standing there.
    t->lastStation = static_cast<u16>(here);
    t->halted = c.halted;
    t->moveState = c.moveState;
    // Taken before the removal, which makes the tender the last car.
    const i32 car = t->lastCar;
    const i32 load = AddLoad(car, 0, c.fromHere ? here : there);
    calls.clear();
    RemoveTrainCar(t, car);
    EXPECT_EQ(CallsStartingWith("ReturnLoadToSource").size(), c.handedBack ? 1u : 0u) << c.name;
    // The load must be gone in all three cases: where it is not handed back, the removal itself
    // has to delete it, or it would stay in the pool without a car.
    EXPECT_EQ(GetCargoLoad(load), nullptr) << c.name;  // the fake hands back by deleting
    EXPECT_EQ(GetTrainCar(car), nullptr);
    EXPECT_EQ(CarTypes(id), (std::vector<i32>{0, 1}));
    // The new last car must end the chain with 0; a leftover id would point at the car just freed.
    EXPECT_EQ(GetTrainCar(t->lastCar)->nextCar, 0);
    DeleteTrain(id);
  }
}

// ---- Replacement and deletion ----------------------------------------------

TEST_F(Trains, ANewEngineKeepsTheCargoCarsLoadsAndStops) {
  const i32 id = Bought(0, {121, 98});
  Train* t = GetTrain(id);
  const i32 a = AddStation(4, 4), b = AddStation(8, 4);
  InsertStop(t, 0, nullptr, a, 0, 0, 0);
  InsertStop(t, 1, nullptr, b, 0, 0, 0);
  const i32 coalCar = t->lastCar;
  const i32 load = AddLoad(coalCar, 18, a);
  t->moveState = 0;
  t->halted = 0;
  // Both supplies are set below full so that the refill to 100 by the new engine can be seen.
  t->waterSupply = 12.0f;
  t->gradeSupply = 3.0f;
  // A later year than the purchase, so engineYear 1851 can only come from the replacement.
  gGameState.Date.year = 1851;
  calls.clear();
  ReplaceTrainEngine(t, 3, 0);
  // Two cars, engine and tender, give way to one. The cars behind must be joined to the new head
  // in their old order.
  EXPECT_EQ(CarTypes(id), (std::vector<i32>{6, 121, 98}));
  EXPECT_EQ(GetTrainCar(t->lastCar)->load, load);
  // The coal car keeps its id, which the load stores; a rebuilt car would leave the load pointing
  // at a freed one.
  EXPECT_EQ(GetCargoLoad(load)->car, coalCar);
  EXPECT_EQ(t->stopCount, 2);
  EXPECT_EQ(GetStopStation(t, 1), b);
  EXPECT_EQ(t->waterSupply, 100.0f);
  EXPECT_EQ(t->gradeSupply, 100.0f);
  EXPECT_EQ(t->engineYear, 1851);
  EXPECT_EQ(t->halted, 1);
  EXPECT_EQ(t->savedMoveState, 0);  // the running state is kept across the halt
  EXPECT_EQ(t->price, 850000);
  EXPECT_EQ(GetTrainEngineModel(t), 3);
  const std::string c = std::to_string(company);
  // The old price leaves the books in full and the new price is posted in full; they are not
  // netted into one entry of 834000.
  EXPECT_EQ(CallsStartingWith("WriteOff"), Calls{"WriteOff(" + c + ",4,-16000,6)"});
  EXPECT_EQ(CallsStartingWith("Ledger"), Calls{"Ledger(" + c + ",4,850000)"});
  EXPECT_EQ(CallsStartingWith("RefreshTrainListScreen").size(), 1u);
  // Walking the chain both ways meets every car.
  std::vector<i32> back;
  // Starts at the rear, so a prevCar still naming the old tender would show here even when the
  // forward walk is right.
  for (i32 car = t->lastCar; car; car = GetTrainCar(car)->prevCar) back.push_back(GetTrainCar(car)->carType);
  EXPECT_EQ(back, (std::vector<i32>{98, 121, 6}));

  calls.clear();
  ReplaceTrainEngine(t, 0, 1);  // free: paid into cash as well
  // The reverse case: one car is replaced by two, so a tender has to be fitted in before the first
  // cargo car.
  EXPECT_EQ(CarTypes(id), (std::vector<i32>{0, 1, 121, 98}));
  EXPECT_EQ(CallsStartingWith("Ledger"), (Calls{"Ledger(" + c + ",4,16000)", "Ledger(" + c + ",0,16000)"}));
}

TEST_F(Trains, ARunningTrainKeepsItsStateForAfterTheNewEngine) {
  const i32 id = Bought(0);
  Train* t = GetTrain(id);
  // State 5 differs from a cleared savedMoveState, so finding 5 there afterwards proves that it
  // was carried over and not just reset.
  t->moveState = 5;
  ReplaceTrainEngine(t, 2, 0);
  EXPECT_EQ(t->savedMoveState, 5);
  EXPECT_EQ(t->moveState, 1);
  EXPECT_EQ(t->waitingForTrack, 1);
}

TEST_F(Trains, DeletingWritesThePriceOffAndFreesEverything) {
  // The first pass is a normal deletion, the second one runs during a fatal exit. Pools and path
  // are freed in both.
  for (i32 exiting : {0, 1}) {
    const i32 id = Bought(0, {121});
    Train* t = GetTrain(id);
    // Relies on Bought having made sure that stations exist.
    InsertStop(t, 0, nullptr, GetStationByIndex(0)->id, 0, 0, 0);
    InitCellPath(&t->path, 32);  // freed with the train, else the leak check fails
    gInFatalExit = exiting;
    calls.clear();
    // Read after the purchase, so it includes the train about to be deleted.
    const i32 before = GetCompany(company)->trainCount;
    DeleteTrain(id);
    EXPECT_EQ(GetTrain(id), nullptr);
    EXPECT_EQ(gTrainCarPool->GetCount(), 0);
    EXPECT_EQ(GetTrainStopCount(id), 0);
    // The range -1 to -1 gives up whatever track the train had claimed, during a fatal exit too.
    EXPECT_EQ(CallsStartingWith("ClaimPathRange"), Calls{"ClaimPathRange(" + std::to_string(id) + ",-1,-1)"});
    // Whatever DeleteTrain does with the screen lock must be balanced on both paths; a lock left
    // above 0 would outlast the train.
    EXPECT_EQ(gScreenUpdateLock, 0);
    if (exiting) {
      // During a fatal exit the books, the screens and the company's train count are left alone.
      EXPECT_TRUE(CallsStartingWith("WriteOff").empty());
      EXPECT_TRUE(CallsStartingWith("ForgetTrainOnScreens").empty());
      EXPECT_EQ(GetCompany(company)->trainCount, before);
    } else {
      EXPECT_EQ(CallsStartingWith("WriteOff"), Calls{"WriteOff(" + std::to_string(company) + ",4,-16000,6)"});
      EXPECT_EQ(CallsStartingWith("ForgetTrainOnScreens").size(), 1u);
      EXPECT_EQ(CallsStartingWith("FillMainTrainList").size(), 1u);
      EXPECT_EQ(GetCompany(company)->trainCount, before - 1);
    }
  }
  // Reset before TearDown and the next test, which expect deletion to do its normal bookkeeping.
  gInFatalExit = 0;
  DeleteTrain(4000);  // not in use: nothing
}

TEST_F(Trains, RedatingRestartsTheTimersAtTheNewDate) {
  const i32 id = Bought(0);
  Train* t = GetTrain(id);
  // The three timers get non-zero values first, so that their return to 0 is visible.
  t->stepRate = 7;
  t->waitUntil = 90;
  t->revenueEstimateMinute = 80;
  gGameState.Date.year = 1901;
  gGameState.Minute = 123;
  // The years take the current date, the running timers drop to 0, and the two minute marks take
  // the current minute, so no interval reaches back before the new date.
  RedateTrain(t);
  EXPECT_EQ(CallsStartingWith("ShiftTrainYearStats").size(), 1u);
  EXPECT_EQ(t->yearBought, 1901);
  EXPECT_EQ(t->engineYear, 1901);
  EXPECT_EQ(t->stepRate, 0);
  EXPECT_EQ(t->waitUntil, 0);
  EXPECT_EQ(t->revenueEstimateMinute, 0);
  EXPECT_EQ(t->lastSpeedMinute, 123);
  EXPECT_EQ(t->departureMinute, 123);
}

// ---- Names and states --------------------------------------------------------

TEST_F(Trains, NamesAreBoundedCopiesAndTheDefaultIsNumberedInTheCompany) {
  const i32 first = Bought(0);
  BuyTrain(0, 0, other);
  const i32 second = BuyTrain(0, 0, company);
  char out[64];
  GetTrainName(GetTrain(second), out, sizeof out);
  // It is the third train bought but the second of its company, and the number counts within the
  // company.
  EXPECT_STREQ(out, "Train 2");
  Train* t = GetTrain(first);
  // A player's name may hold format marks. It has to be copied as plain text: used as a format
  // string, %s and %n would read or write through arguments that are not there.
  snprintf(t->name, sizeof t->name, "%s", "%1 %s %n");
  GetTrainName(t, out, sizeof out);
  EXPECT_STREQ(out, "%1 %s %n");
  memset(t->name, 'N', sizeof t->name);  // no terminator in the record
  GetTrainName(t, out, sizeof out);
  // The copy stops at 31 characters although out has room for 63, so it does not run past the
  // unterminated field.
  EXPECT_EQ(strlen(out), 31u);
  char small[8];
  GetTrainName(t, small, sizeof small);
  // Here the caller's buffer is the tighter limit: seven characters and the terminator fill its
  // eight bytes.
  EXPECT_STREQ(small, "NNNNNNN");
  // This number starts at 0, so the train named "Train 2" has number 1.
  EXPECT_EQ(GetTrainNumberInCompany(GetTrain(second)), 1);
}

TEST_F(Trains, AtAStationMeansHaltedInAStandingStateOrAssembling) {
  // A bare record outside the pool is enough, as the answer rests on the train's own fields.
  Train t{};
  for (i32 state = 0; state < 10; ++state) {
    t.halted = 1;
    t.moveState = static_cast<u8>(state);
    const bool standing = state == 2 || state == 3 || state == 4 || state == 6 || state == 9;
    EXPECT_EQ(IsTrainAtStation(&t), standing) << state;
    t.halted = 0;
    EXPECT_FALSE(IsTrainAtStation(&t)) << state;
  }
  // The loop left halted at 0, so assembling alone gives the answer.
  t.assembling = 1;
  EXPECT_TRUE(IsTrainAtStation(&t));
}

// ---- Schedules -------------------------------------------------------------

TEST_F(Trains, InsertingMakesTheFirstStopCurrentAndMovesTheCurrentOneUnderNewRules) {
  const struct {
    i32 rules;
    i8 current;  // after inserting at 0 before current stop 1
  } cases[] = {{9012, 2}, {9005, 2}, {9004, 1}};
  for (const auto& c : cases) {
    const i32 id = Bought(0);
    Train* t = GetTrain(id);
    const i32 a = AddStation(3, 3), b = AddStation(6, 3), d = AddStation(9, 3);
    EXPECT_EQ(InsertStop(t, 0, nullptr, a, 0, 0, 0), 1);
    EXPECT_EQ(t->currentStop, 0);
    EXPECT_EQ(CallsStartingWith("ResetLegCounters").size(), 1u);
    // With one stop in the list, index 7 is not valid. The stop goes in front, and the current
    // stop a moves from 0 to 1.
    InsertStop(t, 7, nullptr, b, 0, 0, 0);  // out of range: at 0
    EXPECT_EQ(GetStopStation(t, 0), b);
    EXPECT_EQ(t->currentStop, 1);
    trainfakes::rulesVersion = c.rules;
    InsertStop(t, 0, nullptr, d, 0, 0, 0);
    EXPECT_EQ(t->currentStop, c.current) << c.rules;
    EXPECT_EQ(t->stopCount, 3);
    // Put back before the next row, whose first two insertions expect the new rules.
    trainfakes::rulesVersion = 9012;
    DeleteTrain(id);
  }
}

TEST_F(Trains, StopsAreCanonicalAndCopiedFromTheStopBefore) {
  const i32 id = Bought(0);
  Train* t = GetTrain(id);
  const i32 a = AddStation(3, 3), b = AddStation(6, 3);
  TrainStop messy{};
  messy.carCount = 2;
  // Fills the unused entries too. Those from carCount on must come out as 127, so that equal stops
  // have equal bytes.
  memset(messy.carTypes, 9, sizeof messy.carTypes);
  // Bits 6 and 7 hold the wait rule, here 1, which is 0x40. The low bits 0x07 have to be cleared
  // on storing.
  messy.flags = 0x47;  // wait rule 1 and stray low bits
  messy.x = 7;
  messy.y = 8;
  // A station stop ignores the cell, both the 5, 5 passed here and the 7, 8 in the record, and
  // stores 0, 0.
  InsertStop(t, 0, &messy, a, 0, 5, 5);
  InsertStop(t, 1, nullptr, b, 0, 0, 0);  // a copy of stop 0
  InsertStop(t, 2, nullptr, 0, 1, 12, 13);  // a waypoint keeps its cell
  for (i32 i = 0; i < 2; ++i) {
    const TrainStop s = *GetTrainStop(t, i);
    EXPECT_EQ(s.carCount, 2);
    EXPECT_EQ(s.carTypes[1], 9);
    EXPECT_EQ(s.carTypes[2], 127);
    EXPECT_EQ(s.carTypes[5], 127);
    EXPECT_EQ(s.flags, 0x40);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
  }
  const TrainStop w = *GetTrainStop(t, 2);
  // The copied wait rule 0x40 plus the waypoint bit 0x08.
  EXPECT_EQ(w.flags, 0x48);
  EXPECT_EQ(w.x, 12);
  EXPECT_EQ(w.y, 13);
  EXPECT_EQ(GetStopStation(t, 2), 0);
}

TEST_F(Trains, StopsAtGoneStationsAndBeyondTheLimitAreRefused) {
  const i32 id = Bought(0);
  Train* t = GetTrain(id);
  const i32 gone = AddStation(3, 3);
  // The record stays in the pool, so the insertion has to look at this flag as well as at whether
  // the id exists; 999 below covers the latter.
  GetStation(gone)->removed = 1;
  const i32 theirs = AddStation(5, 5, other);
  EXPECT_EQ(InsertStop(t, 0, nullptr, gone, 0, 0, 0), 0);
  EXPECT_EQ(InsertStop(t, 0, nullptr, 999, 0, 0, 0), 0);
  EXPECT_EQ(t->stopCount, 0);
  // A refused insertion must not make a stop current.
  EXPECT_EQ(t->currentStop, -1);
  EXPECT_EQ(InsertStop(t, 0, nullptr, theirs, 0, 0, 0), 1);  // another company's station is allowed
  while (t->stopCount < MAX_TRAIN_STOPS) ASSERT_EQ(InsertStop(t, 0, nullptr, 0, 1, 4, 4), 1);
  EXPECT_EQ(InsertStop(t, 0, nullptr, 0, 1, 4, 4), 0);
  EXPECT_EQ(t->stopCount, 127);
  // The first stop became current at 0, and each of the 126 waypoints inserted in front of it
  // moved it up by one.
  EXPECT_EQ(t->currentStop, 126);
}

TEST_F(Trains, RemovingStopsMovesTheCurrentOneAndTheLastHaltsTheTrain) {
  const i32 id = Bought(0);
  Train* t = GetTrain(id);
  const i32 a = AddStation(3, 3), b = AddStation(6, 3), c = AddStation(9, 3);
  // Passing stopCount as the index appends, so the order is a, b, c.
  for (i32 s : {a, b, c}) InsertStop(t, t->stopCount, nullptr, s, 0, 0, 0);
  SetCurrentStop(t, 1, 0);
  RemoveStop(t, 5);  // outside: nothing
  EXPECT_EQ(t->stopCount, 3);
  // The index stays 1 and c moves down into it.
  RemoveStop(t, 1);  // the current stop: its successor becomes current
  EXPECT_EQ(t->currentStop, 1);
  EXPECT_EQ(GetStopStation(t, 1), c);
  RemoveStop(t, 0);
  // The removed stop lay before the current one, so the index drops by one and still means c.
  EXPECT_EQ(t->currentStop, 0);
  EXPECT_EQ(GetStopStation(t, 0), c);
  calls.clear();
  RemoveStop(t, 0);
  EXPECT_EQ(t->stopCount, 0);
  // With no stop left there is no valid index; the train is halted in state 7 so that it does not
  // run on without a goal.
  EXPECT_EQ(t->currentStop, -1);
  EXPECT_EQ(t->moveState, 7);
  EXPECT_EQ(t->halted, 1);
  EXPECT_EQ(CallsStartingWith("NoteTrainStopRemoved"), Calls{"NoteTrainStopRemoved(" + std::to_string(id) + ",0)"});
  SetCurrentStop(t, 0, 1);  // no stops: nothing
  EXPECT_EQ(t->currentStop, -1);
}

TEST_F(Trains, StartingSchedulesUseTheCompanysStationsOrTheWorlds) {
  // Three stations exist before the first purchase, so Bought adds none and w1 and w2 are the
  // first two in the world.
  const i32 w1 = AddStation(2, 2), w2 = AddStation(4, 2), w3 = AddStation(6, 2);
  const struct {
    std::vector<i32> own;
    // Without own stations the first two of the world are used. A single own station stands alone
    // and is not filled up from the world; two are taken in the company's order.
    std::vector<i32> stops;
  } cases[] = {{{}, {w1, w2}}, {{w3}, {w3}}, {{w3, w2}, {w3, w2}}};
  for (const auto& c : cases) {
    trainfakes::companyStations[company] = c.own;
    const i32 id = Bought(0);
    Train* t = GetTrain(id);
    AssignStartingSchedule(t, 0);
    ASSERT_EQ(static_cast<size_t>(t->stopCount), c.stops.size());
    for (size_t i = 0; i < c.stops.size(); ++i) {
      const TrainStop s = *GetTrainStop(t, static_cast<i32>(i));
      EXPECT_EQ(s.station, c.stops[i]);
      // Each starting stop asks for two cars; the entries behind them hold 127.
      EXPECT_EQ(s.carCount, 2);
      EXPECT_EQ(s.carTypes[0], 0);
      EXPECT_EQ(s.carTypes[2], 127);
      EXPECT_EQ(s.flags, 0);
    }
    EXPECT_EQ(t->currentStop, 0);
    DeleteTrain(id);
  }
  // The company's list is still {w3, w2} from the last row, so the train gets those two stops.
  gScenarioSettings.recipeSet = 1;  // another climate: cargo 38
  const i32 id = Bought(0);
  AssignStartingSchedule(GetTrain(id), 0);
  EXPECT_EQ(GetTrainStop(GetTrain(id), 0)->carTypes[1], 38);
  // From another train: its stops in order, waypoints included.
  InsertStop(GetTrain(id), 1, nullptr, 0, 1, 7, 7);
  // The source now has w3, the waypoint at 7, 7 and w2. The copy must keep all three places, which
  // puts w2 at index 2.
  const i32 copy = BuyTrain(0, 0, company);
  AssignStartingSchedule(GetTrain(copy), id);
  ASSERT_EQ(GetTrain(copy)->stopCount, 3);
  EXPECT_EQ(GetTrainStop(GetTrain(copy), 1)->x, 7);
  EXPECT_EQ(GetStopStation(GetTrain(copy), 2), w2);
}

TEST_F(Trains, RulesAreStoredInTheirBitsAndSpecialDeliveryUnloadsByList) {
  const i32 id = Bought(0);
  Train* t = GetTrain(id);
  InsertStop(t, 0, nullptr, AddStation(3, 3), 0, 0, 0);
  SetStopWaitRule(t, 0, 2);
  SetStopLoadRule(t, 0, 1);
  // The wait rule sits from bit 6 and the load rule from bit 4: 128 + 16 = 144. Setting one must
  // leave the other alone.
  EXPECT_EQ(GetTrainStop(t, 0)->flags, (2 << 6) | (1 << 4));
  SetStopLoadRule(t, 3, 1);  // outside: nothing
  gScenarioSettings.specialDeliveryRule = 1;
  SetStopLoadRule(t, 0, 0);
  // Rule 0 was asked for, but under special delivery 3 is stored: 128 + 48 = 176. The wait rule is
  // untouched.
  EXPECT_EQ(GetTrainStop(t, 0)->flags, (2 << 6) | (3 << 4));
  // A first stop of a special-delivery train unloads by its list too.
  const i32 fresh = BuyTrain(0, 0, company);
  InsertStop(GetTrain(fresh), 0, nullptr, AddStation(5, 5), 0, 0, 0);
  EXPECT_EQ(GetTrainStop(GetTrain(fresh), 0)->flags, 3 << 4);
}

TEST_F(Trains, TheConsistSpreadsToStopsUntilAStationOfTheSpecialCargo) {
  gScenarioSettings.specialDeliveryRule = 1;
  // Car type 109 carries cargo 17, the one that the supplier below offers; the caboose, type 138,
  // appears in the stop lists as 45.
  const i32 id = Bought(0, {121, 109, 138});
  Train* t = GetTrain(id);
  const i32 plain = AddStation(3, 3), supplier = AddStation(6, 3), later = AddStation(9, 3);
  // This flag is what stops the spreading of the consist at that station.
  GetStation(supplier)->supplyFlags[17] = 1;
  TrainStop own = StationStop(supplier);
  own.carCount = 1;
  own.carTypes[0] = 17;
  InsertStop(t, 0, nullptr, plain, 0, 0, 0);
  InsertStop(t, 1, &own, supplier, 0, 0, 0);
  InsertStop(t, 2, nullptr, later, 0, 0, 0);
  InsertStop(t, 3, nullptr, 0, 1, 2, 2);
  SpreadConsistToStops(t);
  const TrainStop s0 = *GetTrainStop(t, 0), s1 = *GetTrainStop(t, 1), s2 = *GetTrainStop(t, 2), s3 = *GetTrainStop(t, 3);
  // Three cars, since the engine and tender are not part of a stop's list.
  EXPECT_EQ(s0.carCount, 3);
  EXPECT_EQ(s0.carTypes[1], 17);
  EXPECT_EQ(s0.carTypes[2], 45);
  EXPECT_EQ(s0.carTypes[3], 127);
  EXPECT_EQ(s1.carCount, 1);  // the supplier keeps its own list ...
  EXPECT_EQ(s2.carCount, 1);  // ... and hands it on, waypoints included
  EXPECT_EQ(s2.carTypes[0], 17);
  EXPECT_EQ(s2.carTypes[1], 127);
  EXPECT_EQ(s3.carCount, 1);
}

TEST_F(Trains, TheRouteLengthIsTheCircuitPlusEightPerStop) {
  const i32 id = Bought(0);
  Train* t = GetTrain(id);
  const i32 a = AddStation(10, 10);
  InsertStop(t, 0, nullptr, a, 0, 0, 0);
  // A single stop makes no circuit, and the eight per stop is not added either.
  EXPECT_EQ(t->routeLength, 0);
  InsertStop(t, 1, nullptr, 0, 1, 13, 14);
  // From 10, 10 to 13, 14 is 3 across and 4 down, a distance of 5. There and back is 10, and two
  // stops add 16.
  EXPECT_EQ(t->routeLength, 26);
  RemoveStop(t, 1);
  EXPECT_EQ(t->routeLength, 0);
}

TEST_F(Trains, ValidationDropsWaypointsWithoutTrackAndCutsThePathToItsClaims) {
  const i32 id = Bought(0);
  Train* t = GetTrain(id);
  const i32 a = AddStation(3, 3);
  TrackPiece piece{};
  // Track is laid on this cell alone, so the waypoint at 5, 5 may stay and the one at 6, 6 has to
  // go.
  GetMapCell(5, 5)->trackPiece = static_cast<u16>(gTrackPiecePool->Add(&piece));
  InsertStop(t, 0, nullptr, a, 0, 0, 0);
  InsertStop(t, 1, nullptr, 0, 1, 5, 5);
  InsertStop(t, 2, nullptr, 0, 1, 6, 6);
  InitCellPath(&t->path, 32);
  CellPath path = t->path;
  path.head = 10;
  path.length = 12;
  t->path = path;
  t->claimFront = 7;
  ValidateTrainSchedule(t);  // off the map: only the path goes
  // While the head car is off the map the stops are not checked, so even the waypoint without
  // track remains.
  EXPECT_EQ(t->stopCount, 3);
  EXPECT_EQ(t->path.length, 0);

  GetTrainHead(t)->onMap = 1;
  path = t->path;
  path.head = 10;
  path.length = 12;
  t->path = path;
  ValidateTrainSchedule(t);
  EXPECT_EQ(t->stopCount, 2);
  EXPECT_EQ(GetTrainStop(t, 1)->x, 5);
  // The claims end at 7, so the three cells from 8 to 10 are cut off the front: the head goes from
  // 10 to 7 and the length from 12 to 9.
  EXPECT_EQ(t->path.head, 7);
  EXPECT_EQ(t->path.length, 9);
  EXPECT_EQ(CountTrainWaypoints(t), 1);
  // Waypoints are counted from 0 and the result is an index into the stops; the station at stop 0
  // is skipped.
  EXPECT_EQ(GetNthTrainWaypoint(t, 0), 1);
  EXPECT_EQ(GetNthTrainWaypoint(t, 1), -1);

  t->claimFront = -1;  // nothing claimed: the path is emptied
  path = t->path;
  path.head = 3;
  path.length = 4;
  t->path = path;
  // Requests are a count, and one run over the trains answers them all, leaving 0.
  gValidateAllTrainsRequests = 2;
  ValidateAllTrainSchedules();
  EXPECT_EQ(t->path.length, 0);
  EXPECT_EQ(t->path.head, -1);
  EXPECT_EQ(gValidateAllTrainsRequests, 0);
  FlagAllTrainsForReroute();
  EXPECT_EQ(t->replan, 1);
}

TEST_F(Trains, ARemovedStationLeavesEverySchedule) {
  const i32 first = Bought(0);
  const i32 second = BuyTrain(0, 0, other);
  const i32 a = AddStation(3, 3), b = AddStation(6, 3);
  for (i32 id : {first, second}) {
    Train* t = GetTrain(id);
    InsertStop(t, 0, nullptr, a, 0, 0, 0);
    InsertStop(t, 1, nullptr, b, 0, 0, 0);
    InsertStop(t, 2, nullptr, 0, 1, 3, 3);  // a waypoint on the station's cell
    // The station appears twice, at both ends of the list, so the removal must not end at the
    // first match.
    InsertStop(t, 3, nullptr, a, 0, 0, 0);
  }
  RemoveStationFromSchedules(a);
  for (i32 id : {first, second}) {
    const Train* t = GetTrain(id);
    // Both visits to the station go, for either company's train. The waypoint on its cell stays,
    // as it names a cell and not a station.
    ASSERT_EQ(t->stopCount, 2);
    EXPECT_EQ(GetStopStation(t, 0), b);
    EXPECT_EQ(CountTrainWaypoints(t), 1);
  }
}

TEST_F(Trains, NextStationsSkipWaypointsAndTheClipboardTakesTwelve) {
  const i32 id = Bought(0);
  Train* t = GetTrain(id);
  // Without stops the answer is 0, not an index into an empty list.
  EXPECT_EQ(GetNextStopStationId(t), 0);
  const i32 a = AddStation(3, 3);
  InsertStop(t, 0, nullptr, a, 0, 0, 0);
  EXPECT_EQ(CopyScheduleForEdit(t), 0);  // one stop
  // Stop k + 1 is the waypoint with x = k, which makes 15 stops in all.
  for (i32 k = 0; k < 14; ++k) InsertStop(t, t->stopCount, nullptr, 0, 1, k, 1);
  SetCurrentStop(t, 3, 0);
  EXPECT_EQ(GetNextStopStationId(t), a);  // wrapping past the waypoints
  EXPECT_EQ(GetNextStopStation(t), GetStation(a));
  // The 15 stops are cut to the clipboard's twelve, and the result is the number copied.
  EXPECT_EQ(CopyScheduleForEdit(t), 12);
  EXPECT_EQ(gGameState.ScheduleClipboardCount, 12);
  // The last entry is stop 11, the waypoint made with k = 10; so the copy starts at stop 0 and not
  // at the current stop 3.
  EXPECT_EQ(gGameState.ScheduleClipboard[11].x, 10);
}

}  // namespace
