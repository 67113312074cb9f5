// Terrain fills: the editor's bucket fill (map tool kind 10) and global fill
// (kind 11), their previews, the flood of the scenario events, and the sea
// level.
//
// A fill paints a terrain class over the cells that match its start cell:
// by height (mode 0 higher ground: a corner sum at least the start's; mode 1
// a basin: at most the start's; mode 3 the same as 1 and clearing everything
// on the flooded cells) or by class (mode 2, and any other mode). The bucket
// fill takes the start cell's connected region, found with an explicit
// stack (neighbours x - 1, y - 1, x + 1, y + 1); the global fill every
// matching cell of the map. Painting water also levels the painted cells'
// corners to one height. A preview only writes 7 into the highlight mask
// (world/tool_highlight.h) over the cells an apply would paint, when the
// mask exists, and changes nothing else.
//
// An apply ends with the shore, the blend and the redraw of the changed
// cells; a flood (mode 3) raises the world's two flood counters while it
// clears (the bulldozer ignores owners and cash, track removal leaves the
// rail networks to it), then redraws the rivers and rebuilds the rail
// networks and the train schedules.
#pragma once

#include "fvn_types.h"

enum : i32 {
  FILL_MODE_HIGHER = 0,
  FILL_MODE_BASIN = 1,
  FILL_MODE_CLASS = 2,
  FILL_MODE_FLOOD = 3,
  FILL_HEIGHT_OF_START = -999999,  // take the start cell's average corner height
  FILL_PREVIEW_MARK = 7,
};

// The cells a fill matched and their box (cells 0: none, box undefined).
struct TerrainFillArea {
  i32 cells = 0;
  i32 left = 0, top = 0, right = -1, bottom = -1;
};

// The bucket fill from cell (x, y) with the class; height FILL_HEIGHT_OF_START
// or a level (the start value of the height modes is 4 x the level, water is
// levelled to it). A start off the map does nothing. area, when given, gets
// the matched cells.
void FillTerrainRegion(i32 x, i32 y, i32 terrainClass, i32 mode, i32 preview, i32 height,
                       TerrainFillArea* area = nullptr);
// The same over every matching cell of the map (modes other than 0 and 1
// match by class); water is levelled to the start cell's average height.
void FillTerrainGlobal(i32 x, i32 y, i32 terrainClass, i32 mode, i32 preview, TerrainFillArea* area = nullptr);

// The editor's sea level, -1 at first.
extern i32 gSeaLevel;
// Every cell whose four corners lie at or below the sea level becomes water,
// its corners below the level raised to it.
void FloodBelowLevel();
