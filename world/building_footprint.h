// A building's footprint on the map: its bounds, depth cells and occupant
// nodes, and the levelling of the ground under it (recorded for a preview so
// that removing the preview puts the heights back).
#pragma once

#include "fvn_types.h"

struct Building;

// Bounds, the depth cell of each view rotation (-1 without a building or
// pier cell), the centre from the anchor, and the occupant node (kind 3) on
// every footprint cell on the map.
void RegisterBuildingFootprint(Building* building);
// Moves each corner under the footprint halfway (rounded up) to the mean of
// their heights; a preview records the heights first.
void FlattenBuildingGround(Building* building);
// Appends (vertex, its current height) to the one preview-height list (200 entries at most).
void RememberBuildingPreviewHeight(Building* building, i32 vertex);
// Puts the recorded heights back and empties the list; nothing when empty.
void RestoreBuildingPreviewHeights(Building* building);

// Prepends the ground of the cell at anchor + (dx, dy) to the building's saved
// ground; nothing when the pool is full.
void SaveGroundUnderBuilding(Building* building, i32 dx, i32 dy);
// Puts back and frees every saved cell (a cover variant comes back with bit 4
// clear); fields of kinds 11, 16 and 33 re-blend the terrain around them.
void RestoreGroundUnderBuilding(Building* building);
