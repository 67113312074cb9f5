// The scenario's rule tables derived from the map, and the player summary of
// the scenario header.
#pragma once

#include "fvn_types.h"

// Sets CargoInUse from the buildings of the current climate the scenario
// allows: climate 0 the passengers, mail, dining cars and cabooses plus every
// product; other climates only 36..42; the 300 x 500 scenario of 1941 only 32..34.
void ResetScenarioRuleFlags();
// The production row 0..3 of building kind 0..52 in the current climate that
// makes the cargo; -1 when none does (or the kind is out of range).
i32 FindRecipeOutputSlot(i32 cargo, i32 kind);
// The production rows and acceptance slots of building kind 0..52 in the
// current climate; null for a kind out of range.
struct KindRecipe;
const KindRecipe* GetClimateRecipe(i32 kind);
// Fills the six player counts (header bytes 336..356) and the seat table (five
// bytes per active player from byte 360: personality and the four setup
// flags) of gScenarioSettings; returns the number of active players.
i32 FillHeaderPlayerSummary();
