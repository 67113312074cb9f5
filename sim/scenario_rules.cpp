// The scenario's rule tables and the header's player summary: see scenario_rules.h.
#include "sim/scenario_rules.h"

#include <cstring>

#include "byte_order.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  KIND_SETTINGS_ROW = 9,          // bytes per kind in the header's kind table
  SUMMARY_COUNTS = 336,           // six i32 player counts
  SUMMARY_SEATS = 360,            // five bytes per active player
  SUMMARY_SEAT_BYTES = 5,
  SUMMARY_SEAT_ROOM = 160,        // up to byte 519
  // The one scenario whose map makes only these three cargo types.
  SPECIAL_MAP_WIDTH = 300,
  SPECIAL_MAP_HEIGHT = 500,
  SPECIAL_START_YEAR = 1941,
};

u8* HeaderBytes() { return reinterpret_cast<u8*>(&gScenarioSettings); }

i32 Climate() { return gScenarioSettings.recipeSet < kRecipeSetCount ? gScenarioSettings.recipeSet : 0; }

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
    if (gScenarioSettings.kindSettings[kind * KIND_SETTINGS_ROW] != 0) continue;  // excluded by the scenario
    for (const RecipeRow& row : gProductionRecipes[climate][kind].rows)
      if (row.product < kCargoTypeCount) inUse[row.product] = 1;
  }
  if (climate != 0) OnlyCargo(36, 42);
  if (IsSpecialScenario()) OnlyCargo(32, 34);
}

const KindRecipe* GetClimateRecipe(i32 kind) {
  return kind >= 0 && kind < kRecipeKindCount ? &gProductionRecipes[Climate()][kind] : nullptr;
}

i32 FindRecipeOutputSlot(i32 cargo, i32 kind) {
  const KindRecipe* recipe = GetClimateRecipe(kind);
  if (!recipe || cargo == kRecipeNone) return -1;
  for (i32 row = 0; row < 4; ++row)
    if (recipe->rows[row].product == cargo) return row;
  return -1;
}

i32 FillHeaderPlayerSummary() {
  i32 counts[6] = {};
  u8* seats = HeaderBytes() + SUMMARY_SEATS;
  memset(seats, 0, SUMMARY_SEAT_ROOM);
  i32 active = CountActivePlayers();
  for (i32 n = 0; n < active; ++n) {
    const Player* p = GetActivePlayer(n);
    if (p == nullptr) continue;
    const u8* f = p->setupFlags;
    counts[0] += f[0] == 0;
    counts[1] += 1;
    counts[2] += f[0] == 0 && f[1] == 0;
    counts[3] += f[2] != 0;
    counts[4] += f[0] == 0 && f[2] == 0;
    counts[5] += f[1] != 0;
    if ((n + 1) * SUMMARY_SEAT_BYTES <= SUMMARY_SEAT_ROOM) {
      u8* seat = seats + n * SUMMARY_SEAT_BYTES;
      seat[0] = static_cast<u8>(p->personality);
      memcpy(seat + 1, f, 4);
    }
  }
  for (i32 k = 0; k < 6; ++k) StoreLe32(HeaderBytes() + SUMMARY_COUNTS + 4 * k, static_cast<u32>(counts[k]));
  return active;
}
