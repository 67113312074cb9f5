// The game clock and the day, week, month and year ends.
#include "sim/game_clock.h"

#include <cmath>
#include <cstdlib>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/economy.h"
#include "sim/game_time.h"
#include "sim/notification_queue.h"
#include "sim/player.h"
#include "sim/rail_network.h"
#include "sim/local_selection.h"
#include "sim/rolling_stock.h"
#include "sim/scenario_rules.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "truncate.h"
#include "world/building.h"
#include "world/city.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/track_piece.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

i32 gCommandQueueBusy = 0;
i32 gNetworksDirty = 0;
void (*gDayEndObserver)() = nullptr;
void (*gMonthEndObserver)() = nullptr;

namespace {

// A waiting load younger than this never expires (150 days).
constexpr i32 kLoadExpiryAge = 215999;

// The clock moves one minute, past a period end.
void TickOneMinute() {
  GameDate date = gGameState.Date;
  gGameState.Date = AddMinutesToDate(date, 1);
  gGameState.Minute = gGameState.Minute + 1;
}

bool IsSession() { return CountHumanPlayers() > 1; }

bool SameDay(GameDate a, GameDate b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

// Walks the company, player or train pool by index; the next record is taken
// before the call and records that are no longer active are skipped, so a
// dissolution in the middle of the walk skips nobody.
template <typename T, typename Fn>
void ForEachActive(T* (*byIndex)(int), Fn fn) {
  T* record = byIndex(0);
  for (int n = 0; record; ++n) {
    T* next = byIndex(n + 1);
    if (record->active) fn(record);
    record = next;
  }
}

// The trains in pool order, for period work that adds and removes none (a
// walk by position would count from the start for every train).
template <typename Fn>
void ForEachTrain(Fn fn) {
  for (int id = GetNextTrainId(0); id; id = GetNextTrainId(id)) fn(GetTrain(id));
}

// The buildings in pool order, for work that adds and removes none
// (production, profitability and the year's counters).
template <typename Fn>
void ForEachBuilding(Fn fn) {
  for (int id = GetNextBuildingId(0); id; id = GetNextBuildingId(id)) fn(GetBuilding(id));
}

// The stations in pool order, for work that adds and removes none.
template <typename Fn>
void ForEachStation(Fn fn) {
  for (int id = GetNextStationId(0); id; id = GetNextStationId(id)) fn(GetStation(id));
}

// Loads nobody picked up expire: past the age limit, those whose building is
// gone, and those older than their cargo's life (halved next to a station,
// quartered elsewhere).
void ExpireWaitingLoads() {
  if (!gCargoLoadPool || gScenarioSettings.keepWaitingLoads) return;
  for (int id = static_cast<int>(gCargoLoadPool->GetCapacity()) - 1; id > 0; --id) {
    CargoLoad* load = GetCargoLoad(id);
    if (!load || load->sourceStation != 0) continue;
    i32 created = load->created;
    if (static_cast<i64>(gGameState.Minute) - created <= kLoadExpiryAge) continue;
    Building* building = load->sourceBuilding ? GetBuilding(load->sourceBuilding) : nullptr;
    if (building) {
      i32 cargo = load->cargo;
      if (cargo < 0 || cargo >= kCargoTypeCount) continue;
      i32 limit = gCargoTypes[cargo].lifeMinutes / (building->linkCount ? 2 : 4);
      if (static_cast<i64>(gGameState.Minute) - created < limit) continue;
      i32 slot = FindRecipeOutputSlot(cargo, building->kind);
      if (slot >= 0 && slot < 4) building->waiting[slot] = static_cast<i16>(building->waiting[slot] - 1);
    }
    DeleteCargoLoad(id);
  }
}

// (base)^exponent by repeated squaring, in double.
f64 PowerBySquaring(f64 base, i32 exponent) {
  bool invert = exponent < 0;
  u32 e = invert ? 0u - static_cast<u32>(exponent) : static_cast<u32>(exponent);
  f64 result = 1.0;
  while (e) {
    if (e & 1u) result *= base;
    base *= base;
    e >>= 1;
  }
  return invert ? 1.0 / result : result;
}

void QueueEraNotices(i32 year) {
  const u8* available = gGameState.BuildingKindAvailable;
  i32 eraText = 0;
  if (year == 1910) eraText = 417;
  else if (year == 1900 && available[12]) eraText = 419;
  else if (year == 1960 && available[14]) eraText = 420;
  else if (year == 1877 && available[36]) eraText = 2630;
  else if (year == 1879 && (available[29] || available[10])) eraText = 2851;
  if (eraText) QueueNotification(GetText(eraText), 0, -1, -1, -1, -1);
}

void UpdateAverageSpeedTarget() {
  i32 s = 0;
  i32 count = gGameState.gActiveCompanies.count;
  if (count < 0 || count > MAX_ACTIVE_COMPANIES) count = 0;
  for (i32 i = 0; i < count; ++i) {
    Company* company = GetCompany(gGameState.gActiveCompanies.ids[i]);
    if (company) s = TruncateToI32(s + GetCompanyStatistic(company, 11));
  }
  if (count > 0) s /= count;
  i32 model = ChooseAiEngineModel(1);
  f64 topSpeed = model >= 0 && model < kEngineModelCount ? gEngineModels[model].topSpeed : 0;
  i32 target = TruncateToI32((s + topSpeed * 0.5) * 0.5);
  if (target < 4) target = 4;
  if (target > 200) target = 200;
  gGameState.AverageSpeedTarget = static_cast<u8>(target);
}

}  // namespace

i32 CityRewardChance(i32 year, i32 mapWidth) {
  if (mapWidth <= 0) return 0;
  return (50 - std::abs(year - 1860)) * (54300 / mapWidth) / 70;
}

f32 ComputePriceLevel(i32 year, i32 startYear, f32 rate, i32 basePercent) {
  f64 factor = PowerBySquaring(1.0 + rate, year - startYear + 1);
  return static_cast<f32>(factor * basePercent / 100.0);
}

bool IsAutosaveMonth(i32 setting, i32 month, i32 year) {
  if (setting == 1) return month % 3 == 0;
  if (month != 12) return false;
  if (setting == 2) return year % 2 != 0;
  if (setting == 3) return year % 2 == 0;
  if (setting == 4) return year % 5 == 0;
  return false;
}

void AdvanceGameClock(u32 minutes) {
  if (gCommandQueueBusy) return;
  ++gScreenUpdateLock;
  i64 n = minutes;
  // A grant behind the clock advances nothing (signed, not the unsigned compare).
  if (IsSession()) {
    i64 room = static_cast<i64>(GetGrantedMinute(0)) - gGameState.Minute;
    if (room < 0) room = 0;
    if (n > room) n = room;
  }
  for (;;) {
    i32 due = GetNextCommandMinute();
    if (due == 0) break;
    if (due <= gGameState.Minute) {
      // A pass that removed nothing (the lobby's) ends the loop instead of spinning.
      if (ProcessCommandQueue() == 0) break;
      continue;
    }
    i64 d = static_cast<i64>(due) - gGameState.Minute;
    if (n <= d) break;
    AdvanceGameClock(static_cast<u32>(d));
    n -= d;
  }
  if (n > 0) {
    GameDate now = gGameState.Date;
    GameDate target = AddMinutesToDate(now, static_cast<i32>(n));
    if (target.year > now.year || target.month > now.month || target.day > now.day) {
      GameDate lastMinute = now;
      lastMinute.hour = 23;
      lastMinute.minute = 59;
      i32 d = MinutesBetweenDates(lastMinute, now);
      AdvanceGameClock(static_cast<u32>(d));
      RunDayEnd();
      n -= 1 + d;
      for (;;) {
        GameDate today = gGameState.Date;
        if (SameDay(today, target)) break;
        AdvanceGameClock(1439);
        RunDayEnd();
        n -= 1440;
      }
    }
    GameDate date = gGameState.Date;
    gGameState.Date = AddMinutesToDate(date, static_cast<i32>(n));
    gGameState.Minute = static_cast<i32>(gGameState.Minute + n);
    AnimateSmokePuffs();
    if (CountHumanPlayers() == 1) StepAllTrains(static_cast<i32>(n));
  }
  --gScreenUpdateLock;
}

void RunDayEnd() {
  SubmitSynchSnapshot();
  bool session = IsSession();
  if (session) {
    u32 base = static_cast<u32>(gGameState.Minute) + static_cast<u32>(gGameSetup.seed);
    f64 cash = 0;
    if (gGameState.gActivePlayers.count > 0) {
      if (Player* first = GetPlayer(gGameState.gActivePlayers.ids[0])) cash = first->cash;
    }
    SetRandomSeed(TruncateLow32(static_cast<f64>(base) + cash));
  }
  GameDate today = gGameState.Date;
  if (today.day % 7 == 0) RunWeekEnd();
  else TickOneMinute();
  if (session) {
    SuspendToolPreview();
    StepAllTrains(1440);
    ResumeToolPreview();
  }
  if (gDayEndObserver) gDayEndObserver();
}

void RunWeekEnd() {
  RunWeeklyProduction();
  GameDate today = gGameState.Date;
  if (today.day == 28) RunMonthEnd();
  else TickOneMinute();
}

void RunWeeklyProduction() {
  ForEachBuilding([](Building* b) {
    if (!b->kind) return;
    CountWaitingLoads(b, 0);
    ProduceCargo(b, 0);
  });
  ForEachStation([](Station* s) { UpdateStationSupplyDemand(s); });
}

void RunMonthEnd() {
  if (gMonthEndObserver) gMonthEndObserver();
  GameDate today = gGameState.Date;
  if (gNetworksDirty) {
    gNetworksDirty = 0;
    UpdateStationNetworks();
  }
  if (GetRulesVersion() > 9004) FireEvents(4);
  FireEvents(3);
  if (today.month == 2 || today.month == 8) StepEconomicCycle();
  if (today.month >= 1 && today.month <= 10) {
    i32 chance = CityRewardChance(today.year, gScenarioSettings.mapWidth);
    if (RandomRange(0, 10000) < chance) OfferCityStationReward();
  }
  ExpireWaitingLoads();
  RunAiMonth();
  ForEachActive<Company>(GetCompanyByIndex, CompanyMonthly);
  ForEachActive<Player>(GetPlayerByIndex, RunPlayerMonth);
  ForEachTrain(RunTrainMonth);
  ForEachStation([](Station* s) {
    for (int j = 0; j < STATION_CARGO_SLOTS; ++j) {
      f32 amount = s->received[j];
      s->received[j] = static_cast<f32>(amount * 0.94);
    }
    UpdateStationSupplyDemand(s);
  });
  RunMarginCalls();
  i32 setting = gPreferences ? gPreferences->autosave : 0;
  if (IsAutosaveMonth(setting, today.month, today.year)) gAutosaveDue = 1;
  if (today.month == 12) RunYearEnd();
  else TickOneMinute();
  FireEvents(2);
}

void RunYearEnd() {
  UpdateAverageSpeedTarget();
  ForEachBuilding(UpdateBuildingProfitability);
  ForEachActive<Company>(GetCompanyByIndex, CompanyYearEnd);
  FireEvents(1);
  BuildYearEndReport(gGameState.YearEndReport);
  GameDate today = gGameState.Date;
  GameDate start = gGameState.StartDate;
  gGameState.PriceLevel =
      ComputePriceLevel(today.year, start.year, gScenarioSettings.inflationRate, gScenarioSettings.priceLevel);
  ForEachActive<Company>(GetCompanyByIndex, CompanyYearRollover);
  ForEachActive<Player>(GetPlayerByIndex, RunPlayerYearEnd);
  ForEachTrain(ShiftTrainYearStats);
  for (int n = 0; Territory* t = GetTerritoryByIndex(n); ++n) ClearTerritoryField(t);
  bool staticWorld = gScenarioSettings.staticWorld != 0;
  if (!staticWorld) UpdateCities(0);
  RunWeeklyProduction();
  ForEachBuilding([](Building* b) {
    ResetBuildingYear(b);
    CountWaitingLoads(b, 0);
  });
  ClearTrackYearTraffic();
  gGameState.LoadsHauledThisYear = 0;
  gGameState.LoadDistanceThisYear = 0;
  gGameState.LoadSpeedSumThisYear = 0;
  TickOneMinute();
  i32 level = gGameState.RobberyLevel;
  i32 levelTarget = gGameState.RobberyLevelTarget;
  if (level < levelTarget) {
    i32 step = (levelTarget - level) / 20;
    gGameState.RobberyLevel = static_cast<i16>(level + (step < 1 ? 1 : step));
  }
  for (i32 kind = 0; kind < kBuildingKindCount; ++kind) RefreshBuildingRecipes(kind);
  GameDate newYear = gGameState.Date;
  if (!staticWorld) QueueEraNotices(newYear.year);
  FireEvents(0);
}

void StepAllTrains(i32 n) {
  // The next train is looked up before the current one is stepped, so that a
  // train may remove itself; the walk ends when the next one is gone.
  // The record found for that test is the one stepped next.
  int id = GetNextTrainId(0);
  Train* train = id ? GetTrain(id) : nullptr;
  while (id) {
    const int next = GetNextTrainId(id);
    StepTrain(train, n, 1);
    if (!next || (train = GetTrain(next)) == nullptr) break;
    id = next;
  }
}
