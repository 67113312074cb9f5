// Production at a port whose recipe comes from the scenario header: timed
// intervals by year, the waiting cap, stock bonuses, conversions, the quota
// mode, the yearly productivity and the load list.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/record_pool.h"
#include "game_date.h"
#include "production_fakes.h"
#include "scenario/editor_services.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "sim/synch.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Drives cargo production at one port by moving the game minute, delivering inputs or setting a
// quota, then reading the building's counters, stock and load list. A test installs four recipe
// rows, makes a port whose timers start at the current minute, and calls the production functions;
// fakes supply modifiers, economy and ownership and log calls to stations. Recipes live in shared
// tables and not in the building, so a recipe must be applied before the port is made if its
// timers are to follow it. Waiting counts and the linked load list are kept separately and are
// checked against each other.
constexpr i32 kPortType = 84;  // kind 28, whose recipe the header gives
constexpr u8 kGoods = 5;
constexpr u8 kInput = 6;
constexpr u8 kSecondProduct = 17;

// Marks all three cargo fields as none explicitly, so that a zeroed row is not left to stand for
// whichever cargo has number 0.
RecipeRow EmptyRow() {
  RecipeRow r{};
  r.product = kRecipeNone;
  r.in1Cargo = kRecipeNone;
  r.in2Cargo = kRecipeNone;
  return r;
}

// Fills the first input only; the second stays none. The need serves conversions, while the timed
// amount is the stock a timed load uses up.
RecipeRow Row(u8 mode, u8 product, f32 rate, u8 input, u8 need, f32 timed) {
  RecipeRow r = EmptyRow();
  r.mode = mode;
  r.product = product;
  r.rate = rate;
  r.in1Cargo = input;
  r.in1Need = need;
  r.in1Timed = timed;
  return r;
}

RecipeRow TimedRow(f32 rate, u8 input = kRecipeNone, f32 timed = 0) {
  return Row(RECIPE_TIMED, kGoods, rate, input, 0, timed);
}

RecipeRow ConversionRow(u8 product, f32 rate, u8 need) {
  return Row(RECIPE_CONVERSION, product, rate, kInput, need, 0);
}

// Creates the two groups of pools, and destroys them in the opposite order. The year is set last
// because clearing the game state would wipe it, and the fakes are reset since they are globals
// that outlive a test.
class Production : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
    CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    DeriveWorldTables();
    memset(&gGameState, 0, sizeof gGameState);
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
    gProductionCalls.clear();
    gFakeCostModifiers.clear();
    gFakeEconomicFactor = 1.0f;
    gFakeAvailableRows.clear();
    gFakeHumanCompanies.clear();
    gFakeIncomes.clear();
    SetYear(1900);
  }
  void TearDown() override {
    DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
    gScenarioSettings.keepWaitingLoads = 0;
  }
  // Keeps the calendar year and the running minute in step, as the interval depends on the year
  // and the timers on the minute.
  static void SetYear(i32 year) {
    gGameState.Date.year = static_cast<u16>(year);
    gGameState.Minute = year * MINUTES_PER_YEAR;
  }
  // The header's recipe for kind 28, applied as a loaded scenario applies it.
  static void UseRecipe(const RecipeRow (&rows)[4]) {
    KindRecipe recipe{};
    for (int r = 0; r < 4; ++r) recipe.rows[r] = rows[r];
    gScenarioSettings.recipe = recipe;
    ApplyScenarioRecipes();
  }
  // A port with its timers at the current minute.
  static Building* MakePort() {
    const int id = gBuildingPool->Add(nullptr);
    Building* b = GetBuilding(id);
    // Wipes the pool slot first, so the id, type and kind must be written after it and before the
    // production setup reads them.
    memset(b, 0, sizeof *b);
    b->id = static_cast<u16>(id);
    b->type = kPortType;
    b->kind = gBuildingTypes[kPortType].kind;
    b->productivity = 0.5f;
    b->previewState = 1;  // no random head start
    InitBuildingProduction(b);
    b->previewState = 0;
    return b;
  }
  // Follows the loads by id from the building's first one; id 0 ends the chain.
  static i32 ListLength(const Building* b) {
    i32 n = 0;
    for (u16 id = b->firstLoad; id; id = GetCargoLoad(id)->nextOfBuilding) ++n;
    return n;
  }
  // Matches a whole log entry, name and argument, as the fakes write it.
  static i32 Count(const std::string& call) {
    return static_cast<i32>(std::count(gProductionCalls.begin(), gProductionCalls.end(), call));
  }
};

TEST_F(Production, ATimedRowMakesOneLoadPerIntervalOfItsYear) {
  ASSERT_EQ(gBuildingTypes[kPortType].kind, 28);
  const struct {
    i32 year;
    i32 interval;
  } cases[] = {{1900, 483840}, {1935, 440294}, {1960, 396748}, {1975, 353203}};
  // The later intervals are 0.91, 0.82 and 0.73 of 483840 with the fraction cut: 483840 * 0.91 =
  // 440294.4 gives 440294.
  for (const auto& c : cases) {
    SetYear(c.year);
    UseRecipe({TimedRow(1.0f), EmptyRow(), EmptyRow(), EmptyRow()});
    Building* b = MakePort();
    const i32 start = gGameState.Minute;
    EXPECT_EQ(static_cast<u32>(b->nextProduction[0]), static_cast<u32>(start));
    // One minute short must give nothing, which fixes the due time as exactly one interval after
    // the start.
    gGameState.Minute = start + c.interval - 1;
    ProduceCargo(b, 0);
    EXPECT_EQ(b->waiting[0], 0) << c.year;
    gGameState.Minute = start + c.interval;
    ProduceCargo(b, 0);
    EXPECT_EQ(b->waiting[0], 1) << c.year;
    EXPECT_EQ(b->madeThisYear[0], 1) << c.year;
    // The timer advances by one interval per load and does not jump to the current minute; that is
    // what lets a late call catch up below.
    EXPECT_EQ(b->nextProduction[0], static_cast<u32>(start + c.interval)) << c.year;
    const CargoLoad* load = GetCargoLoad(b->firstLoad);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->cargo, kGoods);
    EXPECT_EQ(load->sourceBuilding, b->id);
    EXPECT_EQ(load->created, start + c.interval);
    EXPECT_EQ(load->sourceStation, 0);
    EXPECT_EQ(load->car, 0);
    // Three intervals behind: three loads in one call.
    gGameState.Minute = start + 4 * c.interval;
    ProduceCargo(b, 0);
    EXPECT_EQ(b->waiting[0], 4) << c.year;
    EXPECT_EQ(ListLength(b), 4);
  }
}

TEST_F(Production, ModifiersEconomyAndTheChatCodeScaleTheInterval) {
  UseRecipe({TimedRow(2.0f), EmptyRow(), EmptyRow(), EmptyRow()});
  // Two modifiers apply to a product, one at 95 plus its cargo number and a general one at 94;
  // they multiply with each other and with the economic factor.
  gFakeCostModifiers[95 + kGoods] = 2.0f;
  gFakeCostModifiers[94] = 1.5f;
  gFakeEconomicFactor = 0.5f;
  Building* b = MakePort();
  const i32 start = gGameState.Minute;
  // 483840 / 2 / (2 x 1.5 x 0.5) = 161280
  gGameState.Minute = start + 161279;
  ProduceCargo(b, 0);
  EXPECT_EQ(b->waiting[0], 0);
  gGameState.Minute = start + 161280;
  ProduceCargo(b, 0);
  EXPECT_EQ(b->waiting[0], 1);
  gFastProduction = 1;
  // The fast setting halves the interval, 161280 / 2 = 80640. It is switched off again right after
  // the call because the fixture does not reset it.
  gGameState.Minute = start + 161280 + 80640;
  ProduceCargo(b, 0);
  gFastProduction = 0;
  EXPECT_EQ(b->waiting[0], 2);
  // Modifiers that multiply below 0.01 count as 0.01.
  gFakeCostModifiers[94] = 0.001f;
  // The product 2 * 0.001 * 0.5 = 0.001 is raised to 0.01, so the interval is 483840 / 2 / 0.01,
  // or 50 * 483840. This stops one minute before that.
  gGameState.Minute = start + 161280 + 80640 + 483840 * 50 - 1;
  ProduceCargo(b, 0);
  EXPECT_EQ(b->waiting[0], 2);
}

TEST_F(Production, AnIntervalThatTruncatesToZeroCountsAsOneMinute) {
  UseRecipe({TimedRow(1e7f), EmptyRow(), EmptyRow(), EmptyRow()});
  gScenarioSettings.keepWaitingLoads = 0;
  Building* b = MakePort();
  // 483840 / 1e7 truncates to 0, and a timer that advanced by 0 would not catch up with the clock;
  // at one minute per load, three minutes give three loads.
  gGameState.Minute += 3;
  ProduceCargo(b, 0);
  EXPECT_EQ(b->waiting[0], 3);
  EXPECT_EQ(b->nextProduction[0], static_cast<u32>(gGameState.Minute));
}

TEST_F(Production, TheCapHoldsWhileTheTimerAndStockMove) {
  UseRecipe({TimedRow(1.0f, kInput, 0.5f), EmptyRow(), EmptyRow(), EmptyRow()});
  Building* b = MakePort();
  const i32 start = gGameState.Minute;
  // Puts the port at the cap of 50 by the counter alone; the list stays empty, so a load made by
  // mistake would show in both.
  b->waiting[0] = 50;
  b->stock[0] = 1.0f;
  // With 0.5 in stock the rate is 1.5: an interval of 322560.
  EXPECT_FLOAT_EQ(GetRecipeRate(b, 0), 1.5f);
  gGameState.Minute = start + 322560;
  ProduceCargo(b, 0);
  EXPECT_EQ(b->waiting[0], 50);
  EXPECT_EQ(b->madeThisYear[0], 0);
  EXPECT_EQ(b->firstLoad, 0);
  // A capped interval is used up and its 0.5 of input spent, so production does not pile up to be
  // released once loads are collected.
  EXPECT_EQ(b->nextProduction[0], static_cast<u32>(start + 322560));
  EXPECT_FLOAT_EQ(b->stock[0], 0.5f);
}

TEST_F(Production, AStockBonusRaisesTheRateAndIsTakenWithEachLoad) {
  UseRecipe({TimedRow(1.0f, kInput, 0.5f), EmptyRow(), EmptyRow(), EmptyRow()});
  Building* b = MakePort();
  const i32 start = gGameState.Minute;
  // 0.4 is below the 0.5 a boosted load takes, so the plain rate of 1.0 applies for the full
  // 483840 minutes.
  b->stock[0] = 0.4f;
  EXPECT_FLOAT_EQ(GetRecipeRate(b, 0), 1.0f);
  gGameState.Minute = start + 483840;
  ProduceCargo(b, 0);
  EXPECT_EQ(b->waiting[0], 1);
  EXPECT_FLOAT_EQ(b->stock[0], 0.4f);  // too little: nothing taken
  // A delivery adds 1.0 to the stock, giving 1.4, enough for the boosted rate; the next load then
  // comes after 483840 / 1.5 = 322560 minutes and takes 0.5.
  DeliverCargoToBuilding(b, kInput);
  EXPECT_FLOAT_EQ(b->stock[0], 1.4f);
  EXPECT_EQ(b->inputsDelivered, 1);
  EXPECT_FLOAT_EQ(GetRecipeRate(b, 0), 1.5f);
  gGameState.Minute = start + 483840 + 322560;
  ProduceCargo(b, 0);
  EXPECT_EQ(b->waiting[0], 2);
  EXPECT_FLOAT_EQ(b->stock[0], 0.9f);
  // A cargo the slot list does not hold adds nothing.
  DeliverCargoToBuilding(b, kGoods);
  EXPECT_FLOAT_EQ(b->stock[0], 0.9f);
  // The delivery counter still rises for a cargo without a slot, so it counts arrivals and not
  // usable stock.
  EXPECT_EQ(b->inputsDelivered, 2);
}

TEST_F(Production, EachDeliveryToANeedOneRowConvertsAtOnce) {
  UseRecipe({ConversionRow(kGoods, 1.0f, 1), EmptyRow(), EmptyRow(), EmptyRow()});
  Building* b = MakePort();
  const int station = gStationPool->Add(nullptr);
  GetStation(station)->id = station;
  // The link has to exist before the deliveries, since the station's count and notices reach it
  // through the catchment.
  ASSERT_NE(AddCatchmentLink(b->id, station, 2), 0);
  const std::string notify = "UpdateStationSupplyDemand:" + std::to_string(station);
  for (i32 n = 1; n <= 3; ++n) {
    DeliverCargoToBuilding(b, kInput);
    EXPECT_EQ(b->waiting[0], n);
    EXPECT_EQ(ListLength(b), n);
    EXPECT_FLOAT_EQ(b->stock[0], 0.0f);
  }
  EXPECT_EQ(GetStation(station)->loadsProduced, 3);
  // Three deliveries give two notices apiece, one for the load and one for the conversion.
  EXPECT_EQ(Count(notify), 6);  // per load made and per conversion
  // The newest load stands at the head of the list, so this checks that the third load was counted
  // at the station once.
  EXPECT_EQ(Count("AddLoadToStationCounts:" + std::to_string(b->firstLoad)), 1);
  // Without free processing or the quota mode a conversion row has no timed rate.
  EXPECT_EQ(GetRecipeRate(b, 0), 0.0f);
}

TEST_F(Production, ConversionRatesAndRowsThatNeedNothing) {
  const struct {
    f32 rate;
    u8 need;
    i32 loads;
  } cases[] = {{0.5f, 1, 1}, {1.0f, 1, 1}, {2.0f, 1, 2}, {2.0f, 2, 0}, {3.0f, 0, 0}};
  for (const auto& c : cases) {
    UseRecipe({ConversionRow(kGoods, c.rate, c.need), EmptyRow(), EmptyRow(), EmptyRow()});
    Building* b = MakePort();
    gProductionCalls.clear();
    DeliverCargoToBuilding(b, kInput);
    EXPECT_EQ(b->waiting[0], c.loads) << c.rate << " " << int(c.need);
    EXPECT_FLOAT_EQ(b->stock[0], c.need == 1 ? 0.0f : 1.0f) << c.rate << " " << int(c.need);
  }
}

TEST_F(Production, QuotaTenAtRateTwoMakesTenLoadsInOneCall) {
  gScenarioSettings.keepWaitingLoads = 1;
  UseRecipe({TimedRow(2.0f), EmptyRow(), EmptyRow(), EmptyRow()});
  Building* b = MakePort();
  b->waiting[0] = 45;
  // The low seven bits hold the loads still to make and the top bit is a separate flag, which must
  // survive when the count reaches 0.
  b->quota = 0x80 | 10;
  ProduceCargo(b, 0);
  EXPECT_EQ(ListLength(b), 10);
  // The quota ignores both the clock, which has not moved, and the cap of 50: 45 + 10 = 55.
  EXPECT_EQ(b->waiting[0], 55);
  EXPECT_EQ(b->quota, 0x80);
  ProduceCargo(b, 0);
  EXPECT_EQ(ListLength(b), 10);
  // In the quota mode the current conversion row produces at 2.0 too.
  UseRecipe({ConversionRow(kGoods, 1.0f, 1), EmptyRow(), EmptyRow(), EmptyRow()});
  EXPECT_FLOAT_EQ(GetRecipeRate(b, 0), 2.0f);
  b->quota = 3;
  ProduceCargo(b, 0);
  EXPECT_EQ(ListLength(b), 13);
  EXPECT_EQ(b->quota, 0);
}

TEST_F(Production, AFullLoadPoolMakesNothing) {
  UseRecipe({ConversionRow(kGoods, 1.0f, 1), EmptyRow(), EmptyRow(), EmptyRow()});
  Building* b = MakePort();
  gCargoLoadPool->Grow(POOL_MAX_CAPACITY);
  // Adds until the pool returns 0, its sign of being full, after growing it to the limit so that
  // it cannot make room.
  while (gCargoLoadPool->Add(nullptr) != 0) {
  }
  ProduceLoad(b, kGoods);
  DeliverCargoToBuilding(b, kInput);
  // Id 0 must be caught before anything is linked or counted, or the counters would claim loads
  // that do not exist.
  EXPECT_EQ(b->firstLoad, 0);
  EXPECT_EQ(b->waiting[0], 0);
  EXPECT_EQ(b->madeThisYear[0], 0);
  EXPECT_EQ(Count("AddLoadToStationCounts:0"), 0);
}

TEST_F(Production, WaitingLoadsAreRecountedFromTheList) {
  UseRecipe({TimedRow(1.0f), ConversionRow(kSecondProduct, 1.0f, 1), EmptyRow(), EmptyRow()});
  Building* b = MakePort();
  ProduceLoad(b, kGoods);
  ProduceLoad(b, kSecondProduct);
  ProduceLoad(b, kSecondProduct);
  ProduceLoad(b, kInput);  // no row makes it: nothing
  EXPECT_EQ(ListLength(b), 3);
  // New loads go to the head, so this marks a second-product load; a load with a source station no
  // longer counts as waiting, leaving one of the two.
  GetCargoLoad(b->firstLoad)->sourceStation = 4;  // picked up
  // A deliberately wrong count, to show that the recount starts from the list and not from the old
  // value.
  b->waiting[0] = 9;
  b->productivity = 0.75f;
  b->one = 0;
  CountWaitingLoads(b, 0);
  EXPECT_EQ(b->waiting[0], 1);
  EXPECT_EQ(b->waiting[1], 1);
  // Shown productivity is 50 plus 100 times the stored fraction, cut to a whole number: 50 + 75 =
  // 125.
  EXPECT_EQ(b->shownProductivity, 125);
  EXPECT_EQ(b->one, 1.0f);
  // A load is unlinked from anywhere in the list; one not in it loses its station.
  const u16 first = b->firstLoad, second = GetCargoLoad(first)->nextOfBuilding;
  UnlinkLoadFromBuilding(b, second);
  EXPECT_EQ(ListLength(b), 2);
  EXPECT_EQ(GetCargoLoad(second)->nextOfBuilding, 0);
  GetCargoLoad(second)->waitingStation = 3;
  UnlinkLoadFromBuilding(b, second);
  EXPECT_EQ(GetCargoLoad(second)->waitingStation, 0);
  UnlinkLoadFromBuilding(b, first);
  EXPECT_NE(b->firstLoad, first);
  EXPECT_EQ(ListLength(b), 1);
  // Editor and removed buildings make nothing.
  gEditorMode = 1;
  ProduceLoad(b, kGoods);
  gEditorMode = 0;
  b->removed = 1;
  ProduceLoad(b, kGoods);
  EXPECT_EQ(ListLength(b), 1);
}

TEST_F(Production, YearlyProductivityAndTheOwnersValue) {
  // Rows the need counts: timed 1.0 with an input (1.7), a conversion to cargo 17 (3).
  UseRecipe({TimedRow(1.0f, kInput, 0.5f), ConversionRow(kSecondProduct, 1.0f, 1), EmptyRow(), EmptyRow()});
  gBuildingTypes[kPortType].cost = 100000;
  const int human = gCompanyPool->Add(nullptr), computer = gCompanyPool->Add(nullptr);
  GetCompany(human)->id = static_cast<u16>(human);
  GetCompany(computer)->id = static_cast<u16>(computer);
  gFakeHumanCompanies.insert(human);
  // In the rows below, c is delivered over made, f is inputs plus one over the need, held to 2 at
  // most, and h is their mean. Productivity moves toward h with weight 0.45 when rising and 0.3
  // when falling.
  const struct {
    i32 made, delivered, inputs;
    std::vector<i32> available;
    i32 owner;
    i32 shown;
    // The value is (shown - 100) * cost / 400, so 133 gives 33 * 250 = 8250. For a computer owner
    // a figure of 100 or more gains 5 and one below is averaged with 100, without changing the
    // shown figure.
    i32 value;  // to the owner, posted as income when there is one
  } cases[] = {
      // c = 0.5, f = 4 / 1.7 -> 2, h = 1.25: 0.5 x 0.55 + 1.25 x 0.45 = 0.8375
      {2, 1, 3, {1, 0, 0, 0}, 0, 133, 8250},
      {2, 1, 3, {1, 0, 0, 0}, human, 133, 8250},
      {2, 1, 3, {1, 0, 0, 0}, computer, 133, 9500},  // 138
      // c = 0.125, e = 4.7 -> 3.85, f = 1 / 3.85, h = 0.1924: 0.5 x 0.7 + h x 0.3 = 0.4077
      {8, 1, 0, {1, 1, 0, 0}, human, 90, -2500},
      {8, 1, 0, {1, 1, 0, 0}, computer, 90, -1250},  // (90 + 100) >> 1 = 95
      // Nothing made or delivered: c = 1, f = 0, h = 0.5: unchanged.
      {0, 0, 0, {}, computer, 100, 1250},  // 105
      // Deliveries and nothing made: c = 1.5; e at least 0.5 gives f = 2, h = 1.75.
      {0, 3, 0, {}, human, 156, 14000},
      // 200 made and delivered is c = 1 (the counters are unsigned), f = 2,
      // h = 1.5: 0.95, held as a float just below, shows 144.
      {200, 200, 0, {}, human, 144, 11000},
  };
  for (const auto& c : cases) {
    // A fresh port per case, because the update overwrites the 0.5 that the worked figures start
    // from.
    Building* b = MakePort();
    for (i32 r = 0; r < 4; ++r) b->madeThisYear[r] = b->deliveredThisYear[r] = 0;
    // Made and delivered go into different rows on purpose: the ratio uses the sums over all four
    // rows.
    b->madeThisYear[1] = static_cast<u8>(c.made);
    b->deliveredThisYear[2] = static_cast<u8>(c.delivered);
    b->inputsDelivered = static_cast<u16>(c.inputs);
    b->owner = static_cast<u16>(c.owner);
    gFakeAvailableRows = c.available;
    gProductionCalls.clear();
    gFakeIncomes.clear();
    UpdateBuildingProfitability(b);
    EXPECT_EQ(b->shownProductivity, c.shown) << c.made << " " << c.delivered << " " << c.owner;
    // Kept in thousands and cut toward zero, so -2500 is stored as -2.
    EXPECT_EQ(b->yearValue, c.value / 1000) << c.made << " " << c.delivered << " " << c.owner;
    if (c.owner) {
      ASSERT_EQ(gFakeIncomes.size(), 1u);
      EXPECT_EQ(gFakeIncomes[0].company, c.owner);
      EXPECT_EQ(gFakeIncomes[0].category, INCOME_INDUSTRY);
      EXPECT_EQ(gFakeIncomes[0].amount, c.value);
    } else {
      EXPECT_TRUE(gFakeIncomes.empty());
    }
  }
}

TEST_F(Production, YearAndDateResetsAndTheYearlyCounters) {
  UseRecipe({TimedRow(1.0f), EmptyRow(), EmptyRow(), EmptyRow()});
  Building* b = MakePort();
  const int station = gStationPool->Add(nullptr);
  GetStation(station)->id = station;
  b->station = static_cast<u16>(station);
  b->madeThisYear[0] = 254;
  b->waiting[0] = 0;
  b->quota = 0;
  gScenarioSettings.keepWaitingLoads = 1;
  b->quota = 3;
  ProduceCargo(b, 0);
  // 254 + 3 would wrap to 1 in a byte. Only the statistic stops at 255; all three loads are still
  // made, as the waiting count shows below.
  EXPECT_EQ(b->madeThisYear[0], 255);  // saturates
  b->deliveredThisYear[1] = 7;
  b->inputsDelivered = 9;
  ResetBuildingYear(b);
  EXPECT_EQ(b->madeThisYear[0], 0);
  EXPECT_EQ(b->deliveredThisYear[1], 0);
  EXPECT_EQ(b->inputsDelivered, 0);
  // The yearly reset clears statistics but leaves waiting cargo alone.
  EXPECT_EQ(b->waiting[0], 3);
  EXPECT_EQ(Count("ResetStationYearCounters:" + std::to_string(station)), 1);
  SetYear(1920);
  b->madeThisYear[2] = 4;
  // A date change also restarts the timers from the new minute and resets the station through a
  // different call than the yearly one.
  ResetBuildingForNewDate(b);
  EXPECT_EQ(b->madeThisYear[2], 0);
  EXPECT_EQ(b->year, 1920);
  EXPECT_NE(b->nextProduction[0], 0u);
  // With the preview state off the head start is random, so the timer is checked against a range:
  // not after the current minute, and not too far before it.
  EXPECT_LE(b->nextProduction[0], static_cast<u32>(gGameState.Minute));
  EXPECT_EQ(Count("ResetStationCounters:" + std::to_string(station)), 1);
  // A real building starts its timers up to 1.42 intervals early.
  for (i32 r = 0; r < 4; ++r)
    EXPECT_GE(b->nextProduction[r], static_cast<u32>(gGameState.Minute - 1.42 * 483840)) << r;
}

}  // namespace
