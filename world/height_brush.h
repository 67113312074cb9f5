// Height brushes and track slope fitting.
//
// Ground heights live on the vertex grid (map_cell.h). The editor's circular
// brush raises, levels and smooths vertices around a centre vertex; track
// laying bends the corner heights of the cells along a route so that the
// track runs on a continuous slope, without moving corners that existing
// track rests on and never on river cells. Every height goes through
// SetCornerHeight/SetVertexHeight without redraw, so a running height record
// (a track preview) captures it; the brush reports its square of cells
// changed, the fitting operations leave that to the track layer.
//
// Integer divisions here truncate toward zero (heights may be negative).
#pragma once

#include "fvn_types.h"

enum : i32 {
  BRUSH_RAISE = 0,
  BRUSH_LEVEL = 1,          // toward height 0
  BRUSH_SMOOTH = 2,
  BRUSH_LEVEL_CENTRE = 3,   // toward the centre vertex's height
};

// Changes the vertices within the radius of vertex (cx, cy) by the kind and
// strength (a negative strength lowers), then reports the cells changed.
void TerrainBrush(i32 cx, i32 cy, i32 kind, i32 radius, i32 strength);
// The editor's three brushes.
void RaiseTerrain(i32 cx, i32 cy, i32 radius, i32 amount);
void FlattenTerrain(i32 cx, i32 cy, i32 radius);
void SmoothTerrain(i32 cx, i32 cy, i32 radius, i32 levelFlag);

// False when one of the four cells sharing the corner's vertex lies on the
// map and has laid track in a direction that rests on that vertex.
bool IsCornerFreeOfTrack(i32 x, i32 y, i32 corner);
// Makes corner c1 of cell 1 and corner c2 of cell 2 one height, moving only
// corners free of track; false when neither may move. With check, only tests
// (true when one of them is free) and changes nothing.
bool MatchCornerPairHeights(i32 x1, i32 y1, i32 x2, i32 y2, i32 c1, i32 c2, i32 check);
// The same for two corners of one cell.
bool MatchCellCornerHeights(i32 x, i32 y, i32 a, i32 b, i32 check);
// For a diagonal step: brings corner k of the first cell toward the edge of
// corners a and b of both cells (deep: those edges are matched first).
bool LevelCornerToEdge(i32 x1, i32 y1, i32 x2, i32 y2, i32 k, i32 a, i32 b, i32 check, i32 deep);
// Prepares the cell for track leaving it in direction d; false when the cell
// or its neighbour that way has a river, lies off the map, or track forbids
// the needed change.
bool FitTrackCellHeights(i32 x, i32 y, i32 d, i32 check, i32 deep);
// Matches the shared edge (or corner) of two consecutive route cells.
bool FitTrackStepHeights(i32 x1, i32 y1, i32 d, i32 x2, i32 y2);
