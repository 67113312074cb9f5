// The computer opponents' train planning on rail networks: the split of a
// train's cars over cargos, cars by year, the freight reach, buying up to the
// company's station count, re-plans when a station goes, the cargo re-pick
// at a stop and the engine choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "engine/geometry.h"
#include "engine/random.h"
#include "rail_world.h"
#include "sim/ai_company.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "sim/train_stops.h"
#include "small_world.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Drives the planning functions of the computer-run company directly on small rail networks and
// checks which stops, cars and engines come out. The fixture builds separate two-station lines,
// and each test sets supply by hand, mostly starts the company's turn and then calls either the
// whole yearly plan or one step of it. The turn lives in the globals gAiCompanyId, gAiCompany and
// gAiLoadFactor, so a step called alone needs StartTurn and, for choosing stops, a load factor
// first. PlanAiTrains and the re-plan are expected to leave the load factor at 0.
constexpr i32 kPassengers = 0, kCoal = 5;

// Pure arithmetic with no world behind it. The fourth car is given up only where the split would
// otherwise use all four: 10 and 6 give 2 and 1 for three cars as well as for four.
TEST(AiCarSplit, CarsFollowTheCargoValues) {
  const struct {
    std::vector<f32> values;
    i32 total;
    std::vector<i32> cars;
  } cases[] = {
      {{10, 6}, 4, {2, 1}},        // one car moves, then four in two cargos lose one
      {{10, 6}, 3, {2, 1}},
      {{10}, 4, {3}},              // one cargo: four cars lose one too
      {{10}, 3, {3}},
      {{10, 10, 10}, 4, {1, 2, 1}},
      {{10, 10, 10}, 3, {1, 1, 1}},
      {{100, 1}, 2, {2, 0}},       // a small value gets no car
  };
  for (const auto& c : cases) {
    // Filled with -1 so that a cargo the split leaves unwritten shows up, even where the expected
    // count is 0.
    std::vector<i32> cars(c.values.size(), -1);
    SplitAiCars(c.values.data(), static_cast<i32>(c.values.size()), c.total, cars.data());
    EXPECT_EQ(cars, c.cars) << c.values.size() << " cargos, " << c.total << " cars";
  }
}

class AiTrains : public ::testing::Test {
 protected:
  // Clears the turn before the world goes, because gAiCompany would otherwise point into a
  // destroyed pool. Tests that build several worlds call this themselves, so it also runs on a
  // world already destroyed.
  void TearDown() override {
    gAiCompanyId = 0;
    gAiCompany = nullptr;
    gAiLoadFactor = 0;
    DestroySmallWorld();
  }
  // A network of that many separate lines (two stations each) of one
  // computer-run company, no trains; the company's turn is set.
  RailNetwork Build(i32 lines, bool withTrains = false) {
    // The number of lines is steered through the number of trains, which fill the lines in the
    // pattern 3, 3, 2. Four lines need 3 + 3 + 2 + 3 = 11 trains and fifteen need 40, and the
    // count is passed even when no trains are wanted.
    i32 trains = 0;
    for (i32 k = 0; k < lines; ++k) trains += k % 3 == 2 ? 2 : 3;
    RailNetwork network = BuildRailNetwork({.companies = 1, .trains = trains, .withTrains = withTrains});
    company = GetCompanyByIndex(0);
    company->singleTrackCells = company->doubleTrackCells = 0;
    // Set by hand because buying stops at this count.
    company->stationCount = static_cast<i32>(network.stations.size());
    // Allows everything, so a test that forbids something must clear its flag after Build.
    memset(gGameState.RuleFlags, 1, sizeof gGameState.RuleFlags);
    return network;
  }
  // Only the chairman's human flag decides this here; a company without a chairman is left as it
  // is.
  void MakeComputerRun() {
    if (Player* chair = GetPlayer(company->chairman)) chair->human = 0;
  }
  // Needs Build first, which sets the company pointer.
  void StartTurn() {
    gAiCompanyId = company->id;
    gAiCompany = company;
  }
  // Month, day and time stay, since the current date is copied and only its year replaced.
  static void SetYear(i32 year) {
    GameDate date = gGameState.Date;
    date.year = static_cast<u16>(year);
    SetGameDate(date);
  }
  // Zeroes the other cargos and all planned takes too, so the chosen cargo is the only thing that
  // can attract a train to the station.
  static void SetPlannedSupply(i32 station, i32 cargo, f32 amount) {
    Station* s = GetStation(station);
    for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c) {
      s->plannedSupply[c] = c == cargo ? amount : 0;
      s->plannedTake[c] = 0;
    }
  }
  // Walks the pool by index up to the first null and keeps the trains of this company.
  std::vector<Train*> CompanyTrains() const {
    std::vector<Train*> trains;
    for (i32 n = 0; Train* t = GetTrainByIndex(n); ++n)
      if (t->company == company->id) trains.push_back(t);
    return trains;
  }
  Company* company = nullptr;
};

// Three cargos with ample supply at every station keep the year, not the demand, as the limit on
// length. The longest stop is compared, since single trains may be shorter.
TEST_F(AiTrains, ANewTrainHasAtMostThreeCarsIn1849AndFourFrom1850) {
  for (i32 year : {1849, 1850}) {
    const RailNetwork network = Build(4);
    SetYear(year);
    for (i32 id : network.stations)
      for (i32 c : {0, 1, 2}) GetStation(id)->supply[c] = 20;
    StartTurn();
    PlanAiTrains();
    const std::vector<Train*> trains = CompanyTrains();
    ASSERT_GE(trains.size(), 2u) << year;
    i32 most = 0;
    for (Train* t : trains) {
      ASSERT_EQ(t->stopCount, 2) << year;
      for (i32 i = 0; i < 2; ++i) most = std::max<i32>(most, GetTrainStop(t, i)->carCount);
    }
    EXPECT_EQ(most, year == 1849 ? 3 : 4) << year;
    EXPECT_EQ(gAiLoadFactor, 0) << "0 outside planning";
    TearDown();
  }
}

// The same pair of stations is tried with passengers and with coal, so the cargo alone decides
// whether 46 cells is too far.
TEST_F(AiTrains, AFreightTrainFindsNoSecondStopBeyondFortyCells) {
  // Line 4 runs 46 cells between its stations; every other station lies
  // nearer but is not joined to it.
  for (i32 cargo : {kPassengers, kCoal}) {
    const RailNetwork network = Build(5);
    // With two stations to a line, the fifth line owns entries 8 and 9.
    const i32 a = network.stations[8], b = network.stations[9];
    ASSERT_GT(GetDistance(GetStation(a)->x, GetStation(a)->y, GetStation(b)->x, GetStation(b)->y), 40);
    for (i32 id : network.stations) SetPlannedSupply(id, cargo, id == a || id == b ? 10 : 0);
    StartTurn();
    // Set again before each call so that all three start from the same factor.
    gAiLoadFactor = 0.5f;
    TrainStop first;
    ASSERT_EQ(ChooseAiStop(&first, nullptr, 0), 1);
    EXPECT_TRUE(first.station == a || first.station == b);
    EXPECT_EQ(first.carTypes[0], cargo);
    TrainStop second;
    gAiLoadFactor = 0.5f;
    EXPECT_EQ(ChooseAiStop(&second, &first, 0), cargo == kPassengers ? 1 : 0) << cargo;
    gAiLoadFactor = 0.5f;
    const i32 bought = AddAiTrain();
    const std::vector<Train*> trains = CompanyTrains();
    // For coal the first stop exists but no second does, and the purchase must then leave neither
    // a train record nor a raised count.
    if (cargo == kCoal) {
      EXPECT_EQ(bought, 0);
      EXPECT_TRUE(trains.empty()) << "nothing bought";
      EXPECT_EQ(company->trainCount, 0);
    } else {
      EXPECT_EQ(bought, 1);
      ASSERT_EQ(trains.size(), 1u);
      EXPECT_EQ(trains[0]->placeRequested, 1);
      EXPECT_EQ(trains[0]->runMode, 2) << "46 cells is a short line";
      std::set<i32> stops = {GetStopStation(trains[0], 0), GetStopStation(trains[0], 1)};
      EXPECT_EQ(stops, (std::set<i32>{a, b}));
      // The wait rule is a two-bit field inside the stop's flags, hence the shift and the mask.
      EXPECT_EQ((GetTrainStop(trains[0], 1)->flags >> STOP_WAIT_RULE_SHIFT) & 3, 1) << "waits for a load";
    }
    TearDown();
  }
}

// The limit is the station count, so thirty stations on fifteen lines should end with thirty
// trains, two to a line on average.
TEST_F(AiTrains, ACompanyWithThirtyStationsBuysTrainsUntilItRunsThirty) {
  const RailNetwork network = Build(15);
  ASSERT_EQ(network.stations.size(), 30u);
  for (i32 id : network.stations) GetStation(id)->supply[kPassengers] = 4;
  StartTurn();
  PlanAiTrains();
  const std::vector<Train*> trains = CompanyTrains();
  EXPECT_EQ(company->trainCount, 30);
  EXPECT_EQ(trains.size(), 30u);
  std::set<i32> served;
  for (Train* t : trains) {
    ASSERT_EQ(t->stopCount, 2);
    const Station* a = GetStation(GetStopStation(t, 0));
    const Station* b = GetStation(GetStopStation(t, 1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->y, b->y) << "both stops on one line";
    EXPECT_NE(a->id, b->id);
    // A train adds both ends of its line, so twenty served stations mean at least ten of the
    // fifteen lines.
    served.insert(a->id);
    served.insert(b->id);
  }
  // Each purchase is weighed against the take of the trains before it, so
  // the trains spread over the lines.
  EXPECT_GE(served.size(), 20u);
  EXPECT_EQ(company->aiTrainPlan1, gGameState.Date.year);
  EXPECT_EQ(company->aiTrainPlan2, gGameState.Date.year);
  // Planning again buys nothing more.
  PlanAiTrains();
  EXPECT_EQ(company->trainCount, 30);
}

// The rule blocks the purchase only; planned supply is still worked out from the supply set here.
TEST_F(AiTrains, WithoutTheTrainRuleNothingIsBought) {
  const RailNetwork network = Build(3);
  for (i32 id : network.stations) GetStation(id)->supply[kPassengers] = 4;
  gGameState.RuleFlags[RULE_TRAINS] = 0;
  StartTurn();
  PlanAiTrains();
  EXPECT_EQ(company->trainCount, 0);
  EXPECT_GT(GetStation(network.stations[0])->plannedSupply[kPassengers], 0) << "the estimate still ran";
}

// The third station in the middle matters: once b is gone, a and the middle one are the only pair
// left for a new schedule.
TEST_F(AiTrains, RemovingAStationReplansEachComputerTrainOnIt) {
  RailNetwork network = Build(1, true);  // one line of 20 cells with three trains
  const i32 a = network.stations[0], b = network.stations[1];
  const i32 middle = AddRailStation((GetStation(a)->x + GetStation(b)->x) / 2, GetStation(a)->y, company->id);
  // Two days put the trains on the map, without which a re-plan would skip them.
  RunRailNetworkDays(network, 2, nullptr);
  const std::vector<Train*> trains = CompanyTrains();
  ASSERT_EQ(trains.size(), 3u);
  for (Train* t : trains) ASSERT_EQ(t->onMap, 1);
  for (i32 id : {a, b, middle}) SetPlannedSupply(id, kPassengers, 10);
  // Must come before the removal, which re-plans the trains of computer players.
  MakeComputerRun();
  RemoveStation(GetStation(b));
  for (Train* t : trains) {
    ASSERT_EQ(t->stopCount, 2) << "a fresh two-stop schedule";
    const std::set<i32> stops = {GetStopStation(t, 0), GetStopStation(t, 1)};
    EXPECT_EQ(stops, (std::set<i32>{a, middle})) << "train " << t->id;
    EXPECT_EQ(t->runMode, 2);
  }
  EXPECT_EQ(gAiCompanyId, 0) << "the owner's turn ends with the re-plan";
  EXPECT_EQ(gAiLoadFactor, 0);
  // A removed station is never chosen again.
  StartTurn();
  // The removed station's record can still be reached, and 1000 against 10 elsewhere would make it
  // the clear winner if the choice looked at supply alone.
  SetPlannedSupply(b, kPassengers, 1000);
  gAiLoadFactor = 0.5f;
  TrainStop stop;
  ASSERT_EQ(ChooseAiStop(&stop, nullptr, 0), 1);
  EXPECT_NE(stop.station, b);
}

// No days are run, so the train has not been placed yet. Both stations have supply, so a new
// schedule would be possible, and the first stop is compared byte for byte.
TEST_F(AiTrains, AReplanLeavesATrainOffTheMapAlone) {
  RailNetwork network = Build(1, true);
  Train* t = CompanyTrains().front();
  ASSERT_EQ(t->onMap, 0);
  const TrainStop before = *GetTrainStop(t, 0);
  for (i32 id : network.stations) SetPlannedSupply(id, kPassengers, 10);
  ReplanAiTrain(t->id);
  EXPECT_EQ(memcmp(GetTrainStop(t, 0), &before, sizeof before), 0);
  EXPECT_EQ(gAiCompanyId, 0);
}

// Three cars meet one passenger load, three loads of cargo 7 and two of cargo 9. The first car
// keeps passengers; the second finds none left and the coal car finds no coal, so both turn to
// cargo 9, wanted at 5 against 2, whose two loads just cover them.
TEST_F(AiTrains, CarsTakeWhatWaitsAndTheNextStopWantsMost) {
  RailNetwork network = Build(1, true);
  Train* t = CompanyTrains().front();
  TrainStop* stop = GetTrainStop(t, t->currentStop);
  stop->carCount = 3;
  stop->carTypes[0] = kPassengers;
  stop->carTypes[1] = kPassengers;
  stop->carTypes[2] = kCoal;
  Station* here = GetStation(stop->station);
  // The remainder wraps from the last stop back to the first.
  Station* next = GetStation(GetStopStation(t, (t->currentStop + 1) % t->stopCount));
  memset(here->waiting, 0, sizeof here->waiting);
  here->waiting[kPassengers] = 1;
  here->waiting[7] = 3;
  here->waiting[9] = 2;
  next->demandFlags[7] = next->demandFlags[9] = 1;
  next->demandDigits[7] = 2;
  next->demandDigits[9] = 5;
  AdjustAiStopCargo(t);
  // One passenger car is filled; the others take what the next stop wants
  // most while it lasts here.
  EXPECT_EQ(std::vector<i32>(stop->carTypes, stop->carTypes + 3), (std::vector<i32>{kPassengers, 9, 9}));
  memset(here->waiting, 0, sizeof here->waiting);
  AdjustAiStopCargo(t);
  EXPECT_EQ(std::vector<i32>(stop->carTypes, stop->carTypes + 3), (std::vector<i32>{kPassengers, 9, 9}))
      << "nothing waits: the cars keep their cargo";
}

// Switching off every engine empties the normal choice, and a model must still come back. The
// years then decide: one whose first year is 1850 is not accepted yet, one whose last year is 1850
// still is.
TEST_F(AiTrains, TheEngineChoiceFallsBackPassByPass) {
  Build(1);
  SetYear(1850);
  StartTurn();
  const i32 steam = ChooseAiEngineModel(1);
  EXPECT_TRUE(IsEngineAvailable(steam, company->id));
  EXPECT_NE(gEngineModels[steam].powerKind, POWER_ELECTRIC);
  // With every engine switched off, the models in service this year remain.
  memset(gGameState.EngineEnabled, 0, sizeof gGameState.EngineEnabled);
  const i32 any = ChooseAiEngineModel(0);
  const CarType& car = gCarTypes[gEngineModels[any].engineCarType];
  EXPECT_LT(car.firstYear, 1850);
  EXPECT_GE(car.lastYear, 1850);
  // One seed gives one choice.
  const u32 seed = GetRandomSeed();
  const i32 first = ChooseAiEngineModel(0);
  SetRandomSeed(seed);
  EXPECT_EQ(ChooseAiEngineModel(0), first);
}

}  // namespace
