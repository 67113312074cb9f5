// The map's outline and edge walls. A view shows the map as a diamond inside
// a rectangle: before the cells are drawn, everything of the clip rectangle
// outside the outline is cleared; after them, the two front edges of the
// map are drawn as walls of earth strata reaching down to height -320.
// Both work on the current DrawViewport pass (gRasterState: target, clip
// rectangle, rotation, shift, origin) and read the edge points of
// terrain_cache.h.
#pragma once

#include "fvn_types.h"

enum : i32 {
  CLIP_SEGMENT_INSIDE = 0,  // a part lies in the rectangle; the ends were moved onto it
  CLIP_SEGMENT_NOTHING = 1,
  CLIP_SEGMENT_FILL = 2,  // the returned rectangle (x0, y0) .. (x1, y1) is to be cleared
  WALL_FOOT_HEIGHT = -320,
  WALL_BANKS = 5,
  WALL_TEXTURE_SIDE = 128,  // a wall frame is a square of 128 >> L texels
};

// Clears the parts of the clip rectangle that lie outside the map's outline.
// Every band, rectangle and trapezoid is clamped to the clip rectangle first.
void ClearOutsideMap();
// Clips the segment (x0, y0)-(x1, y1) to the inclusive rectangle for
// ClearOutsideMap; mapLeft: the map lies left of the segment. Returns a
// CLIP_SEGMENT_ value. A point or an axis-parallel segment never divides
// by its zero extent: the end keeps that coordinate.
i32 ClipSegmentToRect(i32& x0, i32& y0, i32& x1, i32& y1, i32 left, i32 top, i32 right, i32 bottom, i32 mapLeft);
// Draws the two front walls of the rotation. A wall is drawn only when every
// bank has both entries with a usable frame at the pass's level (a raw 8-bit
// square of 128 >> L texels) and a palette table for its light level.
void DrawMapEdgeWalls();
// The two front edges of a rotation (first, second) and their light levels.
void GetFrontWalls(i32 rotation, i32 edges[2], i32 lightLevels[2]);
