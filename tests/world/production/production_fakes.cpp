// Recording fakes of the simulation, screen and pool services that building
// production calls, for the production test linked without the game library.
#include "production_fakes.h"

#include "engine/file_slot.h"
#include "engine/surface.h"
#include "game_date.h"
#include "screens/screen_services.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/economy.h"
#include "sim/game_time.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/synch.h"
#include "world/building.h"
#include "world/world_pools.h"

// Functions that building production links against append a line to one shared call log, answer
// from globals the test fills, or do nothing. The state lives for the whole process and nothing
// here clears it, so a test has to reset it before relying on it. The log is also an input:
// IsRecipeAvailable counts its own earlier entries to choose its next answer.
std::vector<std::string> gProductionCalls;
std::map<i32, f32> gFakeCostModifiers;
f32 gFakeEconomicFactor = 1.0f;
std::vector<i32> gFakeAvailableRows;
std::set<i32> gFakeHumanCompanies;
std::vector<FakeIncome> gFakeIncomes;

namespace {
void Log(const std::string& s) { gProductionCalls.push_back(s); }
}  // namespace

i32 gEditorMode = 0;
i32 gFastProduction = 0;

i32 YearsToMinutes(i32 years) { return years * MINUTES_PER_YEAR; }
// Only the index selects the factor. The lookup uses find, so asking for an absent index does not
// add an entry to the map.
f32 GetCostModifier(i32 index, i32, i32, i32) {
  const auto it = gFakeCostModifiers.find(index);
  return it == gFakeCostModifiers.end() ? 1.0f : it->second;
}
f32 GetEconomicFactor(EconomicFactorRow) { return gFakeEconomicFactor; }
i32 IsRecipeAvailable(const RecipeRow*) {
  // The number of earlier log entries is this call's position, so it is taken before logging. With
  // answers {1, 0} the calls return 1, 0, then 0 again; clearing the log starts over at the first
  // answer.
  const size_t n = static_cast<size_t>(std::count_if(gProductionCalls.begin(), gProductionCalls.end(),
                                                     [](const std::string& s) { return s == "IsRecipeAvailable"; }));
  Log("IsRecipeAvailable");
  return n < gFakeAvailableRows.size() ? gFakeAvailableRows[n] : 0;
}
i32 IsCompanyHumanControlled(const Company* c) { return gFakeHumanCompanies.count(static_cast<i32>(c->id)) ? 1 : 0; }
// Incomes go to their own list, so their order relative to the logged calls is not recorded.
void PostIncome(Company* c, i32 category, f64 amount) { gFakeIncomes.push_back({c->id, category, amount}); }
void UpdateStationSupplyDemand(Station* s) { Log("UpdateStationSupplyDemand:" + std::to_string(s->id)); }
void AddLoadToStationCounts(i32 load) { Log("AddLoadToStationCounts:" + std::to_string(load)); }
void ResetStationYearCounters(Station* s) { Log("ResetStationYearCounters:" + std::to_string(s->id)); }
void ResetStationCounters(Station* s) { Log("ResetStationCounters:" + std::to_string(s->id)); }

// What the pools' deletes reach elsewhere.
int WriteFileSlot(int, const void*, int) { return 0; }
int ReadFileSlot(int, void*, int) { return 0; }
void InvalidateMapCells(i32, i32, i32, i32) {}
Building* GetBuildingAtCell(i32, i32) { return nullptr; }
// Only sets the flag; the building can still be inspected afterwards.
void DemolishBuilding(Building* b, i32) { b->removed = 1; }
void RemoveCityFromMap(City*) {}
void RemoveStation(Station*) {}
void UnlinkWaitingLoad(Station*, i32 load) { Log("UnlinkWaitingLoad:" + std::to_string(load)); }
void DetachLoadFromStation(i32 load) { Log("DetachLoadFromStation:" + std::to_string(load)); }
void UnlistCompany(Company*) {}
void RemovePlayer(Player*) {}
void ReleaseCarTypeImages(TrainCar*) {}
void ReleaseEvent(ScenarioEvent*) {}
void RefreshStationCatchment(i32 station) { Log("RefreshStationCatchment:" + std::to_string(station)); }
i32 gInFatalExit = 0;
i32 gSessionOpen = 0;
ChangedArea gChangedArea;
