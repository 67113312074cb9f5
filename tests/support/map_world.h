// A world for the map display's tests, made through the world model's own
// CreateWorld on the real game library: any W x H (1..500 a side), heights
// set per vertex and cell fields set directly, then handed to the map
// display as an edit would (InvalidateMapCells) and brought up to date.
// Views registered by a test need the sample data pack (label fonts,
// picture banks), which OpenSampleMapData opens.
#pragma once

#include <functional>

#include "fvn_types.h"
#include "mapview/viewport.h"
#include "world/map_cell.h"

namespace mapworld {

// Opens the built sample data pack; false when it is missing.
bool OpenSampleMapData();
void CloseSampleMapData();
// A fresh W x H world: every height 0, the display's dirty state reset and
// the whole map marked changed. False when the size is refused.
bool CreateMapWorld(i32 width, i32 height);
// DestroyWorld; harmless twice.
void DestroyMapWorld();
// Height of vertex (vx, vy), stored directly (no redraw, no record).
void SetHeight(i32 vx, i32 vy, i32 height);
// Every vertex's height from a function of (vx, vy).
void SetHeights(const std::function<i32(i32, i32)>& height);
i32 GetHeight(i32 vx, i32 vy);
MapCell& CellAt(i32 x, i32 y);
// Reports the rectangle changed (InvalidateMapCells) and brings flat flags,
// edges and shades up to date (UpdateChangedTerrain).
void RefreshCells(i32 x0, i32 y0, i32 x1, i32 y1);
void RefreshAll();
// A view record as a map view control makes it, not registered.
Viewport MakeView(i32 zoom, i32 rotation, i32 width, i32 height);

}  // namespace mapworld
