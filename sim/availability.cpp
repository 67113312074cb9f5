// What a company may buy or build in the current year: see availability.h.
#include "sim/availability.h"

#include "engine/preferences.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "sim/synch.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  ENGINE_MODIFIER_FIRST = 127,  // modifier index of models 0..61
  ENGINE_MODIFIER_LATE = 243,   // of models 62..65
  ENGINE_LATE_MODELS = 62,
  ENGINE_FIRST_MONTH = 6,       // an engine is offered from June of its first year
  IMPROVEMENT_FIRST_MONTH = 9,  // an improvement from September
  TRACK_LEVEL_2_YEAR = 1840,
  TRACK_LEVEL_3_YEAR = 1880,
  NEVER_YEAR = 9999,            // a first year that never comes
};

i32 CurrentYear() { return gGameState.Date.year; }
i32 CurrentMonth() { return gGameState.Date.month; }

// Whether a thing of these years is offered now, counting from `firstMonth`
// of its first year.
bool WithinYears(i32 first, i32 last, i32 firstMonth) {
  i32 year = CurrentYear();
  bool started = first < year || (first == year && CurrentMonth() >= firstMonth);
  return started && last >= year;
}

// The local preferences that open things up must not make one machine of a
// session decide differently from the others.
// Outside the first climate only the sizes, the telegraph and telephone,
// sand, water and the roundhouse exist.
bool ExistsInEveryClimate(i32 type) { return type <= 4 || type == 10 || type == 11 || type == 21; }

const Preferences* SinglePlayPreferences() { return CountHumanPlayers() == 1 ? gPreferences : nullptr; }

}  // namespace

i32 IsEngineAvailable(i32 model, i32 company) {
  if (model < 0 || model >= kEngineModelCount) return 0;
  i32 index = model < ENGINE_LATE_MODELS ? ENGINE_MODIFIER_FIRST + model : ENGINE_MODIFIER_LATE + model;
  i32 sum = GetModifierSum(index, company, 0, 0);
  if (sum < 0) return 0;
  if (sum > 0) return 1;
  const EngineModel& m = gEngineModels[model];
  if (m.enabled == 0 || gGameState.EngineEnabled[model] == 0) return 0;
  if (m.engineCarType >= kCarTypeCount) return 0;
  const CarType& car = gCarTypes[m.engineCarType];
  return WithinYears(car.firstYear, car.lastYear, ENGINE_FIRST_MONTH) ? 1 : 0;
}

i32 IsEngineOffered(i32 model, i32 company) {
  if (IsEngineAvailable(model, company)) return 1;
  if (model < 0 || model >= kEngineModelCount) return 0;
  const i32 carType = gEngineModels[model].engineCarType;
  if (carType >= kCarTypeCount || gCarTypes[carType].firstYear >= NEVER_YEAR) return 0;
  if (gGameState.ToolsOption) return 1;
  const Preferences* prefs = SinglePlayPreferences();
  const bool single = CountHumanPlayers() == 1;
  return single && ((prefs && prefs->buyTrainOption) || gAllEnginesOffered) ? 1 : 0;
}

i32 IsStationImprovementAvailable(i32 type) {
  const StationImprovementType* row = GetStationImprovementType(type);
  if (row == nullptr) return 0;
  if (gScenarioSettings.recipeSet != 0 && !ExistsInEveryClimate(type)) return 0;
  const Preferences* prefs = SinglePlayPreferences();
  bool open = WithinYears(row->firstYear, row->lastYear, IMPROVEMENT_FIRST_MONTH) || (prefs && prefs->allImprovements);
  return open && row->enabled != 0 ? 1 : 0;
}

i32 IsStationImprovementOffered(const Station* station, i32 n) {
  const StationImprovementType* row = GetStationImprovementType(n);
  if (!station || !row || !IsStationImprovementAvailable(n)) return 0;
  const i32 excludedBy = row->excludedBy;
  return (station->improvements & ((1 << n) | excludedBy)) ? 0 : 1;
}

i32 GetTrackBuildLevel() {
  const Preferences* prefs = SinglePlayPreferences();
  if (prefs && prefs->gradesOverride != 0) return prefs->gradesOverride;
  i32 year = CurrentYear();
  if (year >= TRACK_LEVEL_3_YEAR || gGameState.ToolsOption) return 3;
  if (year >= TRACK_LEVEL_2_YEAR) return 2;
  return 1;
}

i32 IsElectricTrackAvailable() {
  const Preferences* prefs = SinglePlayPreferences();
  if ((prefs && prefs->electricTrack) || gGameState.ToolsOption) return 1;
  for (i32 m = 0; m < kEngineModelCount; ++m)
    if (gEngineModels[m].powerKind == POWER_ELECTRIC && IsEngineAvailable(m, gLocalCompanyId)) return 1;
  return 0;
}

i32 FindCarTypeForCargo(i32 cargo) {
  i32 year = CurrentYear();
  for (i32 t = 0; t < kCarTypeCount; ++t) {
    const CarType& car = gCarTypes[t];
    if (car.carClass == CAR_CARGO && car.cargo == cargo && car.firstYear <= year && car.lastYear >= year) return t;
  }
  return 0;
}
