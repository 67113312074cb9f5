// The scenario's rule tables and the header's player summary: see scenario_rules.h.
#include "sim/scenario_rules.h"

#include <cstring>

#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

// Works out which cargo types a scenario uses and the player summary of its header. The cargo
// flags in gGameState.CargoInUse are gathered from the recipes of the current climate, then
// replaced by a fixed range for certain maps. Recipe lookups share Climate(), so a recipe set at
// or past kRecipeSetCount reads as climate 0 in each of them. The summary goes the other way, from
// the active players into gScenarioSettings.
enum : i32 {
  // The one scenario whose map makes only these three cargo types.
  SPECIAL_MAP_WIDTH = 300,
  SPECIAL_MAP_HEIGHT = 500,
  SPECIAL_START_YEAR = 1941,
};

i32 Climate() { return gScenarioSettings.recipeSet < kRecipeSetCount ? gScenarioSettings.recipeSet : 0; }

// Both ends are inclusive, and flags set earlier are lost.
void OnlyCargo(i32 first, i32 last) {
  memset(gGameState.CargoInUse, 0, sizeof gGameState.CargoInUse);
  for (i32 c = first; c <= last; ++c) gGameState.CargoInUse[c] = 1;
}

bool IsSpecialScenario() {
  return gScenarioSettings.mapWidth == SPECIAL_MAP_WIDTH && gScenarioSettings.mapHeight == SPECIAL_MAP_HEIGHT &&
         CountActivePlayers() == 1 && CountActiveCompanies() == 1 &&
         gScenarioSettings.territoryBalance == 1 && gScenarioSettings.startYear == SPECIAL_START_YEAR;
}

}  // namespace

void ResetScenarioRuleFlags() {
  u8* inUse = gGameState.CargoInUse;
  memset(inUse, 0, sizeof gGameState.CargoInUse);
  i32 climate = Climate();
  if (climate == 0) inUse[0] = inUse[1] = inUse[44] = inUse[45] = 1;
  for (i32 kind = 0; kind < kRecipeKindCount; ++kind) {
    if (gScenarioSettings.kindSettings[kind].disabled != 0) continue;  // excluded by the scenario
    for (const RecipeRow& row : gProductionRecipes[climate][kind].rows)
      if (row.product < kCargoTypeCount) inUse[row.product] = 1;
  }
  if (climate != 0) OnlyCargo(36, 42);
  // Runs last so that it also overrides the climate range: such a map ends with 32..34 alone.
  if (IsSpecialScenario()) OnlyCargo(32, 34);
}

const KindRecipe* GetClimateRecipe(i32 kind) {
  return kind >= 0 && kind < kRecipeKindCount ? &gProductionRecipes[Climate()][kind] : nullptr;
}

i32 FindRecipeOutputSlot(i32 cargo, i32 kind) {
  const KindRecipe* recipe = GetClimateRecipe(kind);
  // Refused before the search, so a row holding kRecipeNone never counts as a match.
  if (!recipe || cargo == kRecipeNone) return -1;
  for (i32 row = 0; row < 4; ++row)
    if (recipe->rows[row].product == cargo) return row;
  return -1;
}

i32 FillHeaderPlayerSummary() {
  ScenarioSettings& h = gScenarioSettings;
  memset(static_cast<void*>(h.seats), 0, sizeof h.seats);
  i32 fewest = 0, most = 0, fewestHumans = 0, mostHumans = 0, fewestComputers = 0, mostComputers = 0;
  const i32 active = CountActivePlayers();
  for (i32 n = 0; n < active; ++n) {
    const Player* p = GetActivePlayer(n);
    if (p == nullptr) continue;
    ScenarioSeat seat = {static_cast<u8>(p->personality), p->setupFlags[0], p->setupFlags[1], p->setupFlags[2],
                         p->setupFlags[3]};
    // A required seat open to both kinds adds 1 to fewest, most, mostHumans and mostComputers, but
    // nothing to fewestHumans or fewestComputers.
    fewest += !seat.optional;
    most += 1;
    fewestHumans += !seat.optional && !seat.computerAllowed;
    mostHumans += seat.humanAllowed != 0;
    fewestComputers += !seat.optional && !seat.humanAllowed;
    mostComputers += seat.computerAllowed != 0;
    // Players past the table's end are still counted above.
    if (n < SCENARIO_SEATS) h.seats[n] = seat;
  }
  h.fewestPlayers = fewest;
  h.mostPlayers = most;
  h.fewestHumans = fewestHumans;
  h.mostHumans = mostHumans;
  h.fewestComputers = fewestComputers;
  h.mostComputers = mostComputers;
  return active;
}
