// Production recipes: what each building kind makes and from what, by year,
// in two recipe sets (the map's set is scenario header byte 35188), and the
// per-kind input slot lists the buildings' stock works with.
//
// The rows come from data/tables/recipes.txt (project data). The slot lists
// are rebuilt for the current year by RefreshBuildingRecipes; the scenario's
// own settings (house rates, electrification price, the port's recipe) are
// applied by ApplyScenarioRecipes.
#pragma once

#include "fvn_types.h"

constexpr int kRecipeSetCount = 2;
constexpr int kRecipeKindCount = 53;
constexpr u8 kRecipeNone = 127;  // no cargo, empty slot

enum RecipeMode : u8 { RECIPE_CONVERSION = 0, RECIPE_TIMED = 1 };

// One 32-byte row, as the scenario header stores it too.
struct FVN_PACKED RecipeRow {
  i16 firstYear;
  i16 lastYear;
  u8 mode;            // RecipeMode
  u8 product;         // cargo, kRecipeNone = row unused (or a consumer row)
  f32 rate;           // loads a year (timed) or per conversion
  u8 in1Cargo;        // kRecipeNone = none
  u8 in1Need;         // delivered loads used per conversion
  f32 in1Timed;       // stock used per timed load, and the timed-rate bonus
  u8 in1Slot;         // derived
  f32 in1Amount;      // counted into the kind's slot amounts
  u8 in2Cargo;
  u8 in2Need;
  f32 in2Timed;
  u8 in2Slot;
  f32 in2Amount;
};
FVN_RECORD_SIZE(RecipeRow, 32);
FVN_FIELD_AT(RecipeRow, in1Cargo, 10);
FVN_FIELD_AT(RecipeRow, in2Cargo, 21);
FVN_FIELD_AT(RecipeRow, in2Amount, 28);

// A kind's 144 bytes.
struct FVN_PACKED KindRecipe {
  RecipeRow rows[4];
  u8 slotCargo[8];   // derived: input cargo per slot, kRecipeNone = empty
  u8 slotAmount[8];  // derived
};
FVN_RECORD_SIZE(KindRecipe, 144);

extern KindRecipe gProductionRecipes[kRecipeSetCount][kRecipeKindCount];
extern const KindRecipe kProductionRecipesSource[kRecipeSetCount][kRecipeKindCount];
// Price of electrifying one track piece; 6000 at start-up.
extern i32 gElectrificationPrice;

// Rebuilds the kind's slot lists and amounts in both sets for the year of the
// game date. A kind outside 0..52 does nothing.
void RefreshBuildingRecipes(i32 kind);
// Applies the scenario header's recipe settings (gScenarioSettings): on a map
// of recipe set 0 the house rates, the electrification price and the port's
// recipe; on set 1 only the port's slots are refreshed. The header is file
// input: its cargo bytes that name no cargo type become kRecipeNone.
void ApplyScenarioRecipes();
