// Delivery revenue on a small real world: every expected revenue below is
// worked by hand from the rules (the factors are single-precision values, so
// 0.2 is 0.20000000298..., 1.8 is 1.79999995...). Cost modifiers, the
// economy and the revenue levels are neutral unless a case says otherwise.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/random.h"
#include "net/game_setup.h"
#include "sim/availability.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/delivery_revenue.h"
#include "sim/game_state.h"
#include "sim/scenario_rules.h"
#include "sim/station.h"
#include "sim/train.h"
#include "small_world.h"
#include "test_records.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/production_recipes.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kDay = 1440;
constexpr i32 kAcceptingKind = 30;  // a kind the fixture makes accept the cargo under test

std::vector<LedgerEvent> gIncome;
void RecordIncome(const LedgerEvent& e) {
  if (e.kind == LEDGER_INCOME) gIncome.push_back(e);
}

class DeliveryRevenue : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 48, .height = 12, .trackPieces = 0});
    savedRecipe = *GetClimateRecipe(kAcceptingKind);
    for (i32 c : world.companies) GetCompany(c)->efficiency = 1.0f;
    computer = GetCompany(world.companies[1]);
    computer->aiTransitBonus = 1.0f;  // founded by a computer player
    gGameState.EconomicState = 2;
    gGameState.DemandPricingOption = 0;
    gGameState.DifficultyLevel = 1;
    gGameSetup.humanRevenueLevel = 5;
    gGameSetup.computerRevenueLevel = 5;
    SetYear(1854);
    src = AddStation(2, 4);
    gLedgerObserver = RecordIncome;
    gIncome.clear();
  }
  void TearDown() override {
    gLedgerObserver = nullptr;
    *const_cast<KindRecipe*>(GetClimateRecipe(kAcceptingKind)) = savedRecipe;
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  static void SetYear(i32 year) {
    gGameState.Date.year = static_cast<u16>(year);
    gGameState.Minute = 100 * 365 * kDay;
  }
  static Station* AddStation(i32 x, i32 y, i32 owner = 0) { return GetStation(AddTestStation(x, y, owner)); }
  // A building in the station's catchment that takes the cargo.
  Building* AddTakingBuilding(Station* s, i32 cargo) {
    auto* recipe = const_cast<KindRecipe*>(GetClimateRecipe(kAcceptingKind));
    recipe->slotCargo[0] = static_cast<u8>(cargo);
    const i32 id = gBuildingPool->Add(nullptr);
    Building* b = GetBuilding(id);
    b->id = static_cast<u16>(id);
    b->kind = kAcceptingKind;
    AddCatchmentLink(id, s->id, 1);
    s->demandFlags[cargo] = 1;
    return b;
  }
  // A load of the cargo picked up at src, in a car of the company's train,
  // that has been on its way for `days` days.
  i32 AddLoad(i32 companyIndex, i32 cargo, i32 days) {
    Train* train = GetTrain(world.trains[static_cast<size_t>(companyIndex)]);
    const i32 car = AddTrainCar(train, FindCarTypeForCargo(cargo), -1, -1, -1);
    const i32 id = gCargoLoadPool->Add(nullptr);
    CargoLoad* load = GetCargoLoad(id);
    load->cargo = static_cast<i8>(cargo);
    load->sourceStation = static_cast<u16>(src->id);
    load->car = static_cast<u16>(car);
    load->created = load->pickedUp = gGameState.Minute - days * kDay;
    GetTrainCar(car)->load = id;
    return id;
  }
  i32 Price(Station* dst, i32 load) {
    i32 revenue = -1, decayed = 0, building = -1;
    ComputeDeliveryRevenue(dst, load, &revenue, &decayed, &building, 1);
    EXPECT_EQ(decayed, 1);
    return revenue;
  }

  SmallWorld world;
  KindRecipe savedRecipe;
  Company* computer = nullptr;
  Station* src = nullptr;
};

TEST_F(DeliveryRevenue, PassengersToADemandingBuildingDecayWithTheDaysOnTheWay) {
  // R = 30 in 1854: l = 1.4 x 30 / (27 + 15) x w + (1 - w) = 1.0 for any w;
  // E0 = 500, E = 500 + 500 x (1960 - 1854) / 200 = 765. Base 56000 x 1.4 = 78400.
  Station* dst = AddStation(32, 4);
  AddTakingBuilding(dst, 0);
  const struct {
    i32 days, revenue;
  } cases[] = {
      {0, 78400},    // fresh: H = 1
      {153, 67424},  // G = 612 / 765 = 0.8, H = f32(0.86): 78400 x 0.86000001 = 67424.001
      {765, 23520},  // G = 0, H = f32(0.3): 78400 x 0.30000001 = 23520.0009
      {4000, 23520}, // never below 30 %
  };
  for (const auto& c : cases) EXPECT_EQ(Price(dst, AddLoad(0, 0, c.days)), c.revenue) << c.days << " days";
}

TEST_F(DeliveryRevenue, DemandDigitsPriceOnlyWhileDemandPricingIsOn) {
  Station* dst = AddStation(32, 4);
  AddTakingBuilding(dst, 0);
  dst->demandDigits[0] = 8;  // factor 1.3
  EXPECT_EQ(Price(dst, AddLoad(0, 0, 0)), 78400);
  gGameState.DemandPricingOption = 1;
  // 78400 x 1.3 (f32 1.29999995) = 101919.996 -> 101919; above 80000: -5479 = 96440;
  // above 120000? no.
  EXPECT_EQ(Price(dst, AddLoad(0, 0, 0)), 96440);
}

TEST_F(DeliveryRevenue, MailInTheFirstBandOfDiminishingReturns) {
  // Mail: 65000 x 1.4 = 91000, l = 1.0 at R = 30 in 1854; 91000 - (11000 >> 2) = 88250.
  Station* dst = AddStation(32, 4);
  AddTakingBuilding(dst, 1);
  EXPECT_EQ(Price(dst, AddLoad(0, 1, 0)), 88250);
}

TEST_F(DeliveryRevenue, NoDemandAtHardestDifficultyOnAShortHaul) {
  // R = 12 in 1850, fresh passengers, nobody demands them at the destination.
  // l = f32(1.4 x 12 / (25 + 15) x 0.45 + 0.55) = 0.73900002.
  SetYear(1850);
  gGameState.DifficultyLevel = 2;
  Station* dst = AddStation(14, 4);
  // Human: 78400 x 0.2 = 15680; x 12 >> 4 = 11760; x 13 / 21 = 7280;
  // x l = 5379.92 -> 5379; x l = 3975.08 -> 3975; level 1.0.
  EXPECT_EQ(Price(dst, AddLoad(0, 0, 0)), 3975);
  // Computer-founded: 78400 x 0.4 = 31360; x 12 >> 4 = 23520; x 13 / 21 = 14560;
  // x l -> 10759; x l -> 7950; x 1.8 as f32 (1.79999995) = 14309.9996 -> 14309.
  EXPECT_EQ(Price(dst, AddLoad(1, 0, 0)), 14309);
}

TEST_F(DeliveryRevenue, AnEmptyCatchmentHasNoTakerAndPricesWithoutDemand) {
  // The station says it demands passengers but no building is in reach: the
  // no-demand price (difficulty 1, human: x 0.5), R = 30, l = 1.
  Station* dst = AddStation(32, 4);
  dst->demandFlags[0] = 1;
  const u32 draws = gRandomDrawCount;
  i32 revenue = 0, decayed = 0, building = -1;
  ComputeDeliveryRevenue(dst, AddLoad(0, 0, 0), &revenue, &decayed, &building, 0);
  EXPECT_EQ(revenue, 39200);
  EXPECT_EQ(building, 0);
  EXPECT_EQ(gRandomDrawCount, draws);
}

TEST_F(DeliveryRevenue, ShortHaulsAndTheEraOfTheCargoLife) {
  // A cargo of base 1000 with no distance weight (l = 1) and a long life.
  CargoType& row = gCargoTypes[5];
  row.baseRate = 1000;
  row.distanceWeight = 0;
  Station* dst = AddStation(12, 4);  // R = 10
  AddTakingBuilding(dst, 5);
  EXPECT_EQ(Price(dst, AddLoad(0, 5, 0)), 523);  // 1000 x 11 / 21

  const struct {
    i32 year, counted;
  } eras[] = {{1849, 1847}, {1830, 1790}, {1930, 1925}, {2005, 1960}, {1900, 1900}, {1921, 1920}};
  for (const auto& e : eras) EXPECT_EQ(GetDeliveryEraYear(e.year), e.counted) << e.year;
}

TEST_F(DeliveryRevenue, DiminishingReturnsTakeAQuarterAboveEachThreshold) {
  const struct {
    i32 in, out;
  } cases[] = {
      {0, 0},
      {80000, 80000},    // not above the first threshold
      {100000, 95000},   // 100000 - (20000 >> 2)
      {200000, 157500},  // 170000 after the first band, 157500 after the second, below 180000
      {1000000, 437969}, // 770000, 607500, 500625, then 500625 - (250625 >> 2)
  };
  for (const auto& c : cases) EXPECT_EQ(ApplyDiminishingReturns(c.in), c.out) << c.in;
}

TEST_F(DeliveryRevenue, APriceChangesNothingAndADeliveryBooksIt) {
  Station* dst = AddStation(32, 4, world.companies[1]);
  dst->improvements = (1 << 6) | (1 << 15);  // RESTL and HOTELL
  Building* taker = AddTakingBuilding(dst, 0);
  const i32 load = AddLoad(0, 0, 0);

  const std::vector<u8> before = SnapshotWorldState();
  const u32 draws = gRandomDrawCount;
  EXPECT_EQ(Price(dst, load), 78400);
  EXPECT_EQ(SnapshotWorldState(), before);
  EXPECT_EQ(gRandomDrawCount, draws);
  EXPECT_TRUE(gIncome.empty());

  i32 revenue = 0, decayed = 0, building = 0;
  ComputeDeliveryRevenue(dst, load, &revenue, &decayed, &building, 0);
  EXPECT_EQ(revenue, 78400);
  EXPECT_EQ(static_cast<u16>(building), taker->id);
  EXPECT_EQ(GetCargoLoad(load), nullptr);
  EXPECT_EQ(src->loadsSent, 1);
  EXPECT_EQ(dst->loadsReceived, 1);
  EXPECT_EQ(dst->received[0], 1.0f);
  EXPECT_EQ(src->revenueAsSource, 78400);
  // Service income: 78400 x 0.15 = 11760, + 78400 x 0.25 = 31360; + modifier 60 (1.0) = 31361.
  EXPECT_EQ(dst->revenueAtDestination, 78400 + 31361);
  ASSERT_EQ(gIncome.size(), 1u);
  EXPECT_EQ(gIncome[0].id, world.companies[1]);
  EXPECT_EQ(gIncome[0].slot, 2);
  EXPECT_EQ(gIncome[0].amount, 31361);
  EXPECT_EQ(gGameState.CityActivity, 1);
}

TEST_F(DeliveryRevenue, BackToItsOwnStationAHumanEarnsNothing) {
  AddTakingBuilding(src, 0);
  EXPECT_EQ(Price(src, AddLoad(0, 0, 0)), 0);
}

}  // namespace
