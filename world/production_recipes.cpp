// Production recipes for the year and the scenario: see production_recipes.h.
#include "world/production_recipes.h"

#include <cmath>
#include <cstring>

#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "world/scenario_settings.h"

i32 gElectrificationPrice = 6000;

namespace {

constexpr int kPortKind = 28;
constexpr int kHouseKind = 18;

// The slot amount plus an input's amount, kept as a byte. Header rows are file
// input: NaN and sums outside a byte are clamped before the conversion.
u8 AddAmount(u8 amount, f32 add) {
  const f64 sum = static_cast<f64>(amount) + static_cast<f64>(add);
  // Every comparison with NaN is false, so the negated test catches NaN along with zero and
  // negative sums.
  if (!(sum > 0)) return 0;
  if (sum >= 255) return 255;
  return static_cast<u8>(sum);
}

// Works in two passes: the first gives each distinct input cargo of the rows in force a slot, the
// second adds up the amounts per slot.
void RefreshSet(KindRecipe& recipe, i32 year) {
  memset(recipe.slotCargo, kRecipeNone, sizeof recipe.slotCargo);
  memset(recipe.slotAmount, 0, sizeof recipe.slotAmount);
  int used = 0;
  bool inForce[4];
  for (int r = 0; r < 4; ++r) {
    RecipeRow row = recipe.rows[r];
    inForce[r] = row.firstYear <= year && year <= row.lastYear;
    // A row out of force keeps its old slot numbers, so they count only while its years include
    // the current one.
    if (!inForce[r]) continue;
    const u8 cargo[2] = {row.in1Cargo, row.in2Cargo};
    u8 slot[2] = {row.in1Slot, row.in2Slot};
    for (int i = 0; i < 2; ++i) {
      if (cargo[i] == kRecipeNone) continue;
      int s = 0;
      while (s < used && recipe.slotCargo[s] != cargo[i]) ++s;
      if (s == used) {
        if (used == 8) continue;  // four rows of two inputs never need more
        recipe.slotCargo[used++] = cargo[i];
      }
      // Rows sharing a cargo share its slot: inputs 5 and 9 in row 0 take slots 0 and 1, and a 9
      // in row 1 gets slot 1 again.
      slot[i] = static_cast<u8>(s);
    }
    row.in1Slot = slot[0];
    row.in2Slot = slot[1];
    recipe.rows[r] = row;
  }
  // The fraction is dropped at every addition, not once at the end: 2.5 and 2.5 in one slot give
  // 2, then 4.
  for (int r = 0; r < 4; ++r) {
    if (!inForce[r]) continue;
    const RecipeRow row = recipe.rows[r];
    if (row.in1Cargo != kRecipeNone && row.in1Slot < 8)
      recipe.slotAmount[row.in1Slot] = AddAmount(recipe.slotAmount[row.in1Slot], row.in1Amount);
    if (row.in2Cargo != kRecipeNone && row.in2Slot < 8)
      recipe.slotAmount[row.in2Slot] = AddAmount(recipe.slotAmount[row.in2Slot], row.in2Amount);
  }
}

u8 SaneCargo(u8 cargo) { return cargo < kCargoTypeCount ? cargo : kRecipeNone; }

// Indexes the table unchecked, so callers rule out kRecipeNone first.
i32 CargoFirstYear(u8 cargo) { return gCargoTypes[cargo].firstYear; }

}  // namespace

void RefreshBuildingRecipes(i32 kind) {
  if (kind < 0 || kind >= kRecipeKindCount) return;
  const GameDate date = gGameState.Date;
  for (int set = 0; set < kRecipeSetCount; ++set) RefreshSet(gProductionRecipes[set][kind], date.year);
}

void ApplyScenarioRecipes() {
  if (gScenarioSettings.recipeSet != 0) {
    RefreshBuildingRecipes(kPortKind);
    return;
  }
  KindRecipe& houses = gProductionRecipes[0][kHouseKind];
  static const f32 kHouseRates[3][3] = {{0.6f, 0.5f, 0.4f}, {0.5f, 0.4f, 0.3f}, {0.5f, 0.4f, 0.2f}};
  const u8 choice = gScenarioSettings.houseRateLevel;
  const f32* rates = kHouseRates[choice < 2 ? choice : 2];
  const int houseRows[3] = {0, 2, 3};
  // The houses need no refresh after this, since slots and amounts do not depend on the rate.
  for (int i = 0; i < 3; ++i) houses.rows[houseRows[i]].rate = rates[i];
  switch (gScenarioSettings.runningCostLevel[2]) {
    case 0: gElectrificationPrice = 8000; break;
    case 1: gElectrificationPrice = 6000; break;
    case 2: gElectrificationPrice = 5000; break;
    default: break;
  }
  KindRecipe& port = gProductionRecipes[0][kPortKind];
  port = gScenarioSettings.recipe;
  for (int i = 0; i < 4; ++i) {
    RecipeRow r = port.rows[i];
    r.product = SaneCargo(r.product);
    r.in1Cargo = SaneCargo(r.in1Cargo);
    i32 first = 1800;
    // With a product from 1850 and an input from 1870, a conversion row starts in 1870 but a timed
    // row in 1850.
    if (r.product != kRecipeNone && CargoFirstYear(r.product) > first) first = CargoFirstYear(r.product);
    if (r.mode == RECIPE_CONVERSION && r.in1Cargo != kRecipeNone && CargoFirstYear(r.in1Cargo) > first)
      first = CargoFirstYear(r.in1Cargo);
    r.firstYear = static_cast<i16>(first);
    r.lastYear = 9999;
    r.in2Cargo = kRecipeNone;
    port.rows[i] = r;
  }
  // Comes last: the copied recipe brought its own slot lists, and the years set above decide which
  // rows count.
  RefreshBuildingRecipes(kPortKind);
}
