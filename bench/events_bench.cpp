// Scenario events at a month end: a world of 8 companies, their chairmen and
// 32 territories with 200 events of the month end's triggers (conditions per
// company, player, territory and none, keywords, class operators, draws,
// effects on variables and modifiers), beside the same month end without
// events. The events' effects are permanent, so the pool keeps its size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "game/game_main.h"
#include "scenario/condition.h"
#include "scenario/events.h"
#include "sim/company.h"
#include "sim/game_clock.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "small_world.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

enum : i32 { EVENTS = 200, COMPANIES = 8, TERRITORIES = 32 };

// Conditions of the kinds scenarios hold; scopes by the keywords they read.
const char* const kConditions[] = {
    "GameYear >= 1850 and CompanyCash > 100000",
    "CompanyCash(IsHighestInClass) and Random1To10000 < 500",
    "TerritoryTrackCells > 5 or TerritoryVariable1 = 3",
    "PlayerNetWorth > 1000000 or PlayerVariable2 >= 4",
    "CompanyTerritoryHasAnyAccess and CompanyTerritoryLoadsHauledThisYear > 10",
    "GameVariable1 < 1000000 and (GameMonth = 3 or GameMonth = 9)",
    "CompanyTypeLoadsHauledLifetime(4) >= 200 and CompanyRevenueThisYear > 50000",
    "Random1To10000 < 5000",
};

void AddEvents(i32 count) {
  char message[CONDITION_MESSAGE_BYTES];
  for (i32 k = 0; k < count; ++k) {
    ScenarioEvent e;
    memset(static_cast<void*>(&e), 0, sizeof e);
    InitEvent(&e);
    e.trigger = k % 3 == 0 ? TRIGGER_MONTH_END_START : k % 3 == 1 ? TRIGGER_MONTH_END_LAST : TRIGGER_NETWORKS;
    e.runOnce = 0;
    e.firstEffects[245 + k % 4] = 1;  // a game variable
    e.firstEffects[60 + k % 60] = 1;  // a modifier of the scope's array
    if (!CompileEventCondition(&e, kConditions[k % 8], message, sizeof message)) {
      fprintf(stderr, "condition %d does not compile: %s\n", k % 8, message);
      exit(1);
    }
    CopyEvent(GetScenarioEvent(gScenarioEventPool->Add(nullptr)), &e);
    ReleaseEvent(&e);
  }
}

struct World {
  explicit World(i32 events) {
    DeriveWorldTables();
    ++gIdleSuspendCount;
    BuildSmallWorld({.width = 32, .height = 32, .players = COMPANIES, .companies = COMPANIES, .trainsPerCompany = 0,
                     .trackPieces = 0});
    SetGameDate(PackGameDate(1850, 3, 28, 23, 59));
    for (i32 t = 0; t < TERRITORIES; ++t) CreateTerritory();
    for (i32 k = 0; k < COMPANIES; ++k) GetCompanyByIndex(k)->accounts[0] = 100000.0 * (k + 1);
    AddEvents(events);
  }
  ~World() {
    EndSmallWorldGame();
    --gIdleSuspendCount;
  }
};

void MonthEnd(benchmark::State& state, i32 events) {
  const World world(events);
  for (auto _ : state) {
    gGameState.Minute = GameDateToMinutes(PackGameDate(1850, 3, 28, 23, 59));
    gGameState.Date = MinutesToGameDate(gGameState.Minute);
    RunMonthEnd();
  }
}

void BM_MonthEndWithoutEvents(benchmark::State& state) { MonthEnd(state, 0); }
BENCHMARK(BM_MonthEndWithoutEvents)->Unit(benchmark::kMillisecond);

void BM_MonthEndWith200Events(benchmark::State& state) { MonthEnd(state, EVENTS); }
BENCHMARK(BM_MonthEndWith200Events)->Unit(benchmark::kMillisecond);

}  // namespace
