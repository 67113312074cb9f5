// Territory borders: the kind-1 decorations along the edges between territories.
#pragma once

#include "fvn_types.h"

// Rebuilds the border decorations of (x0, y0)..(x1, y1), clipped.
void UpdateTerritoryBorders(i32 x0, i32 y0, i32 x1, i32 y1);
// Sets the territory index of the cells of (x, y, width, height), clipped,
// and rebuilds the borders around them.
void SetTerritoryOfArea(i32 x, i32 y, i32 width, i32 height, i32 territory);
