// Territory borders: the kind-1 decorations along the edges between territories.
#pragma once

#include "fvn_types.h"

// Rebuilds the border decorations of (x0, y0)..(x1, y1), clipped.
void UpdateTerritoryBorders(i32 x0, i32 y0, i32 x1, i32 y1);
// Sets or clears the road bit of a cell, with its neighbours' road pictures.
void SetRoadAt(i32 x, i32 y, i32 on);
// Sets or clears the river of a cell; repair mends the river pictures around it.
void SetRiverAt(i32 x, i32 y, i32 on, i32 repair);
